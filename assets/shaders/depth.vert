#version 300 es
// Depth of opaque casters as the light sees them, into the shadow map.
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (iModel * vec4(aPos, 1.0));
}
