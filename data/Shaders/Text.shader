{
    "VertexShader": "data/Shaders/Text.vert",
    "PixelShader": "data/Shaders/Text.frag"
}
