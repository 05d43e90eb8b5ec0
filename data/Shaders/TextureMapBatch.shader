{
    "VertexShader": "data/Shaders/TextureMapBatch.vert",
    "PixelShader": "data/Shaders/TextureMapBatch.frag"
}
