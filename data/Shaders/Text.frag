#version 330 core
// Text: the glyph atlas holds coverage in its grey level; the text takes the modulation colour
// with that coverage as opacity. Text is not lit, so it stays readable in dark places.
in vec2 texCoord;
in vec4 vertexColor;

uniform sampler2D ts_diffuse;
uniform vec4 uModColor;

out vec4 outColor;

void main()
{
    float coverage = texture(ts_diffuse, texCoord).r;
    vec4 color = uModColor * vertexColor;
    outColor = vec4(color.rgb, color.a * coverage);
}
