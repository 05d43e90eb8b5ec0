#version 330 core
// Text: the glyph quads of a text mesh (pixels of the baked font, baseline on the origin) placed
// by mtxModel, seen through mtxViewProj.
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColor;

uniform mat4 mtxViewProj;
uniform mat4 mtxModel;

out vec2 texCoord;
out vec4 vertexColor;

void main()
{
    texCoord = inTexCoord;
    vertexColor = inColor;
    gl_Position = mtxViewProj * mtxModel * vec4(inPosition, 0.0, 1.0);
}
