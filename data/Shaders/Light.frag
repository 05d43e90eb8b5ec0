#version 330 core
// A soft round light: full colour at the centre of the quad, fading smoothly to nothing at the
// circle that touches the quad's edges. Drawn over the ambient colour of the light map.
in vec2 quadCoord;

uniform vec4 uModColor;

out vec4 outColor;

void main()
{
    float d = length(quadCoord - vec2(0.5)) * 2.0;
    float falloff = 1.0 - smoothstep(0.0, 1.0, d);
    outColor = vec4(uModColor.rgb, uModColor.a * falloff);
}
