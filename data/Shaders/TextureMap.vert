#version 330 core
// Sprites: the model quad placed by mtxModel, seen through mtxViewProj. Texture coordinates go
// through mtxTexTransform (an atlas region, or a script's scroll). The vertex colour tints (white
// on the sprite quad; a slot's colour on skeletons).
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColor;

uniform mat4 mtxViewProj;
uniform mat4 mtxModel;
uniform mat3 mtxTexTransform;

out vec2 texCoord;
out vec4 vertexColor;

void main()
{
    texCoord = (mtxTexTransform * vec3(inTexCoord, 1.0)).xy;
    vertexColor = inColor;
    gl_Position = mtxViewProj * mtxModel * vec4(inPosition, 0.0, 1.0);
}
