/*
 * Makes the graphics types known to the factory it is given, with one Register call per type.
 * Texture, Shader, ShaderProgram, Model, TextureAtlas and FontInfo go in twice, as the plain type
 * and wrapped in TResource; the components Renderable, LightComp, Camera and TextRenderable go in
 * only as themselves.
 */
#include "Core/KTZFactory.h"
#include "Core/KTZTypeRegistration.h"
#include "Graphics/Components/KTZCamera.h"
#include "Graphics/Components/KTZLightComp.h"
#include "Graphics/Components/KTZRenderable.h"
#include "Graphics/Components/KTZTextRenderable.h"
#include "Graphics/KTZFont.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZShader.h"
#include "Graphics/KTZTexture.h"
#include "Graphics/KTZTextureAtlas.h"
#include "Resources/KTZResource.h"

namespace KTZ {

void RegisterGraphicsTypes(Factory& factory) {
    factory.Register<Texture>();
    factory.Register<Shader>();
    factory.Register<ShaderProgram>();
    factory.Register<Model>();
    factory.Register<TResource<Texture>>();
    factory.Register<TResource<Shader>>();
    factory.Register<TResource<ShaderProgram>>();
    factory.Register<TResource<Model>>();
    factory.Register<TextureAtlas>();
    factory.Register<TResource<TextureAtlas>>();
    factory.Register<Renderable>();
    factory.Register<LightComp>();
    factory.Register<Camera>();
    factory.Register<FontInfo>();
    factory.Register<TResource<FontInfo>>();
    factory.Register<TextRenderable>();
}

} // namespace KTZ
