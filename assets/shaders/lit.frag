// The lit shader's pixels; see lit.vert for its variants.
precision highp float;
in vec3 vToCam;
#ifndef UNLIT
in vec3 vNormal;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifdef SHADOWS
in vec3 vShadowPos;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowBias;
#endif
flat in vec4 vColor;
uniform vec3 uEmissive;   // rgb x strength
uniform vec3 uRim;        // rim light: rgb x strength; 0 = none
uniform vec3 uLightDir;   // towards the light
uniform vec3 uLightColor;
uniform vec3 uHighlightColor;  // light colour x specular strength
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec3 uFog;        // fog factor = clamp(distance * x + y, 0, z); z = 0 without fog
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 base = vColor * texture(uTex, vUv);
#else
    vec4 base = vColor;
#endif
    float dist = length(vToCam);
#ifdef UNLIT
    vec3 col = base.rgb + uEmissive;
#else
    vec3 n = normalize(vNormal);
    vec3 v = vToCam / max(dist, 1e-6);
    float diff = max(dot(n, uLightDir), 0.0);
    // x^32 by squaring: pow() costs an exp2 and a log2 per pixel in software.
    float s = max(dot(n, normalize(uLightDir + v)), 0.0);
    s *= s; s *= s; s *= s; s *= s; s *= s;
    // Faces turned away from the light get no highlight.
    float specular = diff > 0.0 ? s : 0.0;
#ifdef SHADOWS
    // Filtered comparison: the four nearest depths, weighted (2 x 2 PCF). Points outside the
    // map (beyond the shadow distance) are lit.
    vec3 sp = vShadowPos;
    bool inside = all(greaterThanEqual(sp, vec3(0.0))) && all(lessThanEqual(sp, vec3(1.0)));
    float lit = texture(uShadowMap, vec3(sp.xy, sp.z - uShadowBias));
    lit = inside && diff > 0.0 ? lit : 1.0;
    diff *= lit;
    specular *= lit;
#endif
    vec3 col = base.rgb * (uAmbient + uLightColor * diff) + uHighlightColor * specular + uEmissive;
    // Rim light on the outline: strongest where the surface is seen edge-on (cubed falloff).
    float edge = 1.0 - max(dot(n, v), 0.0);
    col += uRim * (edge * edge * edge);
#endif
    float f = clamp(dist * uFog.x + uFog.y, 0.0, uFog.z);
    fragColor = vec4(mix(col, uFogColor, f), base.a);
}
