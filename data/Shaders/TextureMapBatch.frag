#version 330 core
// TextureMap's colour for sprites drawn many to a call, with what TextureMap decides per pixel
// decided per run where the run allows: a run of plain sprites (unlit, not tiled) runs neither
// the light-map fetch nor the tiling; variant LIT, a run of lit sprites none of them tiled, always
// fetches the light map; variant MIXED switches both per sprite. Opaque runs discard the texels
// below alphaCutoff, so that the invisible parts of a sprite write no depth (translucent runs get
// 0 and keep every texel).
in vec2 texCoord;
in vec4 vertexColor;
flat in vec4 modColor;

uniform sampler2D ts_diffuse;
uniform float alphaCutoff;
#ifdef MIXED
flat in vec4 params; // useRepeat, lightEnabled, repeatX, repeatY
uniform vec4 uvRange; // uv_min, uv_max
#endif
#if defined(LIT) || defined(MIXED)
uniform sampler2D ts_Lights;
uniform vec2 fbSize;
#endif

out vec4 outColor;

void main()
{
    vec2 uv = texCoord;
#ifdef MIXED
    if (params.x != 0.0)
    {
        vec2 uv_min = uvRange.xy;
        vec2 uv_max = uvRange.zw;
        vec2 range = uv_max - uv_min;
        vec2 t = (uv - uv_min) / max(abs(range), vec2(1e-6));
        uv = uv_min + fract(t * params.zw) * range;
    }
#endif
    vec4 color = texture(ts_diffuse, uv) * vertexColor * modColor;
#if defined(LIT)
    vec4 light = texture(ts_Lights, gl_FragCoord.xy / fbSize);
    color.rgb *= light.rgb;
#elif defined(MIXED)
    if (params.y != 0.0)
    {
        vec4 light = texture(ts_Lights, gl_FragCoord.xy / fbSize);
        color.rgb *= light.rgb;
    }
#endif
    if (color.a < alphaCutoff)
        discard;
    outColor = color;
}
