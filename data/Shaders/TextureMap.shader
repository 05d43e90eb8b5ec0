{
    "VertexShader": "data/Shaders/TextureMap.vert",
    "PixelShader": "data/Shaders/TextureMap.frag"
}
