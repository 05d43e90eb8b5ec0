#version 330 core
// Debug lines: world-space segments with a colour per vertex.
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColor;

uniform mat4 mtxViewProj;
uniform mat4 mtxModel;

out vec4 color;

void main()
{
    color = inColor;
    gl_Position = mtxViewProj * mtxModel * vec4(inPosition, 0.0, 1.0);
}
