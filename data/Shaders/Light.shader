{
    "VertexShader": "data/Shaders/Light.vert",
    "PixelShader": "data/Shaders/Light.frag"
}
