#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in float vMask;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    // vMask: 0 the texture's colour, 1 its red channel as coverage (font), 2 untextured (the
    // quad joins whatever texture its batch has bound).
    vec4 t = texture(uTex, vUv);
    vec4 s = mix(t, vec4(1.0, 1.0, 1.0, t.r), min(vMask, 1.0));
    fragColor = vColor * mix(s, vec4(1.0), step(1.5, vMask));
}
