#version 330 core
// Sprites drawn many to a call: TextureMap with the per-sprite uniforms carried by the vertices.
// The placement keeps TextureMap's arithmetic (mtxViewProj * model * corner) so that a sprite
// lands on exactly the same pixels and depth whether it is drawn alone or in a run.
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in mat4 inModel;     // locations 2 .. 5, one column each
layout(location = 6) in vec4 inModColor;
layout(location = 7) in vec4 inParams;    // useRepeat, lightEnabled, repeatX, repeatY
layout(location = 8) in vec4 inUvRange;   // uv_min, uv_max

uniform mat4 mtxViewProj;
uniform mat3 mtxTexTransform;

out vec2 texCoord;
flat out vec4 modColor;
flat out vec4 params;
flat out vec4 uvRange;

void main()
{
    texCoord = (mtxTexTransform * vec3(inTexCoord, 1.0)).xy;
    modColor = inModColor;
    params = inParams;
    uvRange = inUvRange;
    gl_Position = mtxViewProj * inModel * vec4(inPosition, 0.0, 1.0);
}
