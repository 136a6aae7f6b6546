// The lit shader draws every mesh instanced: the model matrix, normal matrix and base colour
// come per instance from a vertex buffer, so objects that share a mesh and the rest of their
// material state go out in one draw call. The renderer puts the version line and the variant's
// defines before it: TEXTURED or not (untextured materials skip a filtered fetch per pixel),
// UNLIT or not (unlit ones skip the lighting instead of computing it and throwing it away),
// and for lit ones SHADOWS, a shadow lookup used only while shadows are on, so the plain
// variants pay nothing for it.
//
// Precision is highp throughout: on llvmpipe the same shader in mediump takes about twice
// as long per pixel.
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMat;
layout(location = 10) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec4 uUvST;
uniform vec3 uCamPos;
out vec3 vToCam;
#ifndef UNLIT
out vec3 vNormal;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef SHADOWS
uniform mat4 uShadowMatrix;  // world to shadow-map texture coordinates and depth (0..1)
uniform float uNormalOffset; // world units
out vec3 vShadowPos;
#endif
flat out vec4 vColor;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vToCam = uCamPos - w.xyz;
#ifndef UNLIT
    vNormal = iNormalMat * aNormal;
#endif
#ifdef SHADOWS
    // Looking the depth up from a point moved off the surface along its normal keeps a face
    // from shadowing itself however steeply the light meets it.
    vShadowPos = (uShadowMatrix * vec4(w.xyz + normalize(vNormal) * uNormalOffset, 1.0)).xyz;
#endif
#ifdef TEXTURED
    vUv = aUv * uUvST.xy + uUvST.zw;
#endif
    vColor = iColor;
    gl_Position = uViewProj * w;
}
