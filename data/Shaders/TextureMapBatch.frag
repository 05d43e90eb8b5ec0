#version 330 core
// TextureMap's colour, with the modulation colour, the repeat parameters and the lighting switch
// of each sprite coming from its vertices instead of uniforms.
in vec2 texCoord;
flat in vec4 modColor;
flat in vec4 params;
flat in vec4 uvRange;

uniform sampler2D ts_diffuse;
uniform sampler2D ts_Lights;
uniform vec2 fbSize;

out vec4 outColor;

void main()
{
    vec2 uv = texCoord;
    if (params.x != 0.0)
    {
        vec2 uv_min = uvRange.xy;
        vec2 uv_max = uvRange.zw;
        vec2 range = uv_max - uv_min;
        vec2 t = (uv - uv_min) / max(abs(range), vec2(1e-6));
        uv = uv_min + fract(t * params.zw) * range;
    }
    vec4 color = texture(ts_diffuse, uv) * modColor;
    if (params.y != 0.0)
    {
        vec4 light = texture(ts_Lights, gl_FragCoord.xy / fbSize);
        color.rgb *= light.rgb;
    }
    outColor = color;
}
