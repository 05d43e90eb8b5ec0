/*
 * Turns a string into a mesh of glyph quads and draws it with the font atlas as its texture. The
 * mesh sits in a model that this object owns, while fonts, atlas and shader come from the resource
 * manager. OnCreate makes that model; from then on SetText and SetFont go through Rebuild, which
 * replaces the vertices, recomputes the bounds and uploads. Draw only reads the result.
 */
#include "Graphics/Components/KTZTextRenderable.h"

#include "Core/KTZAssert.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Graphics/KTZFont.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZShader.h"
#include "Graphics/KTZTexture.h"
#include "Math/KTMathJson.h"
#include "Resources/KTZResourceManager.h"
#include "Resources/KTZTextManager.h"

#include <algorithm>

namespace KTZ {

namespace {

constexpr const char* kTextProgram = "Text.shader";
// The index buffer counts to 65535: longer texts are drawn in runs of whole quads.
constexpr int kVerticesPerDraw = 65532;

std::string KeyOf(const IResource* resource) {
    return resource && !resource->name.empty() ? resource->name : std::string("null");
}

} // namespace

TextRenderable::~TextRenderable() {
    // `model` is normally the same pointer as privateModel_, so it is cleared before the delete
    // and never points at freed memory.
    if (model == privateModel_) model = nullptr;
    delete privateModel_;
}

void TextRenderable::FromJson(const json& j) {
    // The resource keys are read for their shape only: OnCreate takes the language's font.
    ReadString(j, "model");
    ReadString(j, "texture");
    ReadString(j, "shader");
    ReadString(j, "font");
    if (auto it = j.find("modulationColor"); it != j.end()) KTZ::FromJson(*it, modulationColor);
    text = ReadString(j, "text");
}

void TextRenderable::ToJson(json& j) {
    // The private model has no key to be found by, so it is saved as "null".
    j["model"] = KeyOf(model == privateModel_ ? nullptr : model);
    j["texture"] = KeyOf(texture);
    j["shader"] = KeyOf(shader);
    j["font"] = KeyOf(font);
    j["modulationColor"] = json();
    KTZ::ToJson(j["modulationColor"], modulationColor);
    j["text"] = text;
}

void TextRenderable::OnCreate() {
    if (owner) owner->tag = kTagText;
    transform = owner ? owner->GetComp<TransformComp>() : nullptr;
    KTZ_ASSERT(transform, "Renderable depends on TransformComp");
    ResourceManager* resources = GetSystem<ResourceManager>();
    TextManager* texts = GetSystem<TextManager>();
    font = resources->GetResource<FontInfo>(texts->fontName);
    fontTexture = resources->GetResource<Texture>(texts->atlasName);
    texture = fontTexture;
    shader = resources->GetResource<ShaderProgram>(kTextProgram);
    // A repeated OnCreate keeps the model it has; after Shutdown, which nulls the pointer, a new
    // one is made.
    if (!privateModel_) {
        privateModel_ = new TResource<Model>();
        privateModel_->SetRaw(new Model(), false);
    }
    model = privateModel_;
    Rebuild();
}

void TextRenderable::Shutdown() {
    if (model == privateModel_) model = nullptr;
    delete privateModel_;
    privateModel_ = nullptr;
    RemoveFromSystem();
}

void TextRenderable::SetText(const std::string& newText) {
    // Setting the same text every frame therefore costs only a comparison, with no new mesh and no
    // upload.
    if (newText == text) return;
    text = newText;
    Rebuild();
}

void TextRenderable::SetFont(TResource<FontInfo>* newFont, TResource<Texture>* newFontTexture) {
    font = newFont;
    fontTexture = newFontTexture;
    texture = fontTexture;
    // The quads hold the old font's places in the old atlas: without a rebuild they would show
    // pieces of the new atlas.
    Rebuild();
}

void TextRenderable::Rebuild() {
    Model* mesh = privateModel_ ? privateModel_->Get() : nullptr;
    if (!mesh) return; // not created yet: OnCreate builds it
    mesh->vertices.clear();
    lowest = highest = KTVec2(0.0f, 0.0f);
    // A font that did not import (reported then) draws nothing.
    if (const FontInfo* info = font ? font->Get() : nullptr) {
        const std::u16string wide = Utf8ToWide(text);
        ComputeTextMesh(&wide, info, mesh, &lowest, &highest);
    }
    mesh->Upload();
}

void TextRenderable::Draw() {
    if (!GLActive()) return;
    if (Bind(true) && fontTexture && fontTexture->Get()) {
        // Remembered so that the depth test comes back on only if it was on before.
        const bool depthTest = glIsEnabled(GL_DEPTH_TEST);
        if (depthTest) glDisable(GL_DEPTH_TEST);
        GLState::BindTexture(fontTexture->Get()->glName);
        // The filters are stored in the texture object that is bound, so the atlas must be bound
        // first, and it keeps these filters after the draw.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(magFilter));
        Model* mesh = model->Get();
        const int count = int(mesh->vertices.size());
        // Example: 11000 characters make 66000 vertices, drawn as 0..65531 and then 65532..65999.
        // DrawRange takes the last vertex inclusive, hence the -1.
        for (int first = 0; first < count; first += kVerticesPerDraw)
            mesh->DrawRange(first, std::min(count, first + kVerticesPerDraw) - 1);
        if (depthTest) glEnable(GL_DEPTH_TEST);
    }
    Bind(false);
}

} // namespace KTZ
