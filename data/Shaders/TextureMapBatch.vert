#version 330 core
// Sprites drawn many to a call, one instance each: the corners of the sprite quad, placed by each
// sprite's world matrix (its 2-D axes and its position with the automatic depth). The placement
// keeps TextureMap's arithmetic (mtxViewProj * model * corner, the model matrix rebuilt from the
// entries a sprite's world matrix can hold) so that a sprite lands on exactly the same pixels and
// depth whether it is drawn alone or in a run. Variant MIXED passes each sprite's switches on.
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inAxes;   // world matrix: column 0 (x, y), column 1 (x, y)
layout(location = 3) in vec3 inOrigin; // world matrix: column 3 (x, y, z)
layout(location = 4) in vec4 inModColor;
layout(location = 6) in vec4 inColor;  // the quad corner's colour
#ifdef MIXED
layout(location = 5) in vec4 inParams; // useRepeat, lightEnabled, repeatX, repeatY
flat out vec4 params;
#endif

uniform mat4 mtxViewProj;

out vec2 texCoord;
out vec4 vertexColor;
flat out vec4 modColor;

void main()
{
    mat4 model = mat4(vec4(inAxes.xy, 0.0, 0.0), vec4(inAxes.zw, 0.0, 0.0), vec4(0.0, 0.0, 1.0, 0.0),
                      vec4(inOrigin, 1.0));
    texCoord = inTexCoord;
    vertexColor = inColor;
    modColor = inModColor;
#ifdef MIXED
    params = inParams;
#endif
    gl_Position = mtxViewProj * model * vec4(inPosition, 0.0, 1.0);
}
