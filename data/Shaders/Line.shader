{
    "VertexShader": "data/Shaders/Line.vert",
    "PixelShader": "data/Shaders/Line.frag"
}
