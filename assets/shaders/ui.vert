#version 300 es
// Interface quads, text and debug lines: position, texture coordinates, colour and mask.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMask;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
out float vMask;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMask = aMask;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
