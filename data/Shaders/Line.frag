#version 330 core
in vec4 color;

out vec4 outColor;

void main()
{
    outColor = color;
}
