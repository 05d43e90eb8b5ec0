#version 330 core
// Lights: the centred light quad placed by mtxModel; the quad's texture coordinate tells the
// fragment how far it is from the light's centre.
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColor;

uniform mat4 mtxViewProj;
uniform mat4 mtxModel;

out vec2 quadCoord;

void main()
{
    quadCoord = inTexCoord;
    gl_Position = mtxViewProj * mtxModel * vec4(inPosition, 0.0, 1.0);
}
