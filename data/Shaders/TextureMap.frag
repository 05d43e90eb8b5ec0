#version 330 core
// Sprites: texture times the vertex colour and the modulation colour. With useRepeat the texture is tiled repeatX by
// repeatY times inside uv_min .. uv_max (the whole texture, or one atlas region). When lit, the
// colour is multiplied by the light map at this pixel (ambient colour where no light falls).
// Texels below alphaCutoff are discarded (the frame pass sets it for opaque renderables, so that
// their invisible parts write no depth; 0 keeps every texel).
in vec2 texCoord;
in vec4 vertexColor;

uniform sampler2D ts_diffuse;
uniform sampler2D ts_Lights;
uniform vec4 uModColor;
uniform vec2 fbSize;
uniform int lightEnabled;
uniform int useRepeat;
uniform vec2 uv_min;
uniform vec2 uv_max;
uniform float repeatX;
uniform float repeatY;
uniform float alphaCutoff;

out vec4 outColor;

void main()
{
    vec2 uv = texCoord;
    if (useRepeat != 0)
    {
        vec2 range = uv_max - uv_min;
        vec2 t = (uv - uv_min) / max(abs(range), vec2(1e-6));
        uv = uv_min + fract(t * vec2(repeatX, repeatY)) * range;
    }
    vec4 color = texture(ts_diffuse, uv) * vertexColor * uModColor;
    if (lightEnabled != 0)
    {
        vec4 light = texture(ts_Lights, gl_FragCoord.xy / fbSize);
        color.rgb *= light.rgb;
    }
    if (color.a < alphaCutoff)
        discard;
    outColor = color;
}
