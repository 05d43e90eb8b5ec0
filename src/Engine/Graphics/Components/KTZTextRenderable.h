// KTZTextRenderable.h
// A renderable that shows a UTF-8 text in the current language's font: one quad per character,
// the first line's baseline on the object's origin, in pixels of the 96-pixel font (the object's
// scale sets the size on screen). Its object carries tag 5 ("Text"), by which a language change
// finds it. It draws over what is drawn before it (no depth test), in nearest filtering.
#pragma once

#include <string>

#include "Graphics/Components/KTZRenderable.h"
#include "Graphics/KTZGL.h"
#include "Math/KTVec2.h"

namespace KTZ {

class FontInfo;

class TextRenderable : public Renderable {
public:
    KTZ_RTTI(TextRenderable, Renderable)

    ~TextRenderable() override;

    // "model", "texture", "shader", "font" (resource keys or "null"; replaced by OnCreate),
    // "modulationColor" and "text", all required.
    void FromJson(const json& value) override;
    void ToJson(json& value) override;
    // Tags the object 5, caches the transform, takes the text manager's current font and atlas,
    // "Text.shader" and a model of its own, and builds the mesh.
    void OnCreate() override;
    // Deletes the private model, then leaves the graphics system.
    void Shutdown() override;
    // Ignores the hide flag and sends no pre-draw event.
    void Draw() override;

    // Rebuilds the mesh and the bounds, unless `newText` is the text shown already.
    void SetText(const std::string& newText);
    // Moves the text to another font and atlas (a language change) and rebuilds its mesh with it.
    void SetFont(TResource<FontInfo>* newFont, TResource<Texture>* newFontTexture);

    TResource<FontInfo>* font = nullptr;
    TResource<Texture>* fontTexture = nullptr; // the atlas; `texture` always equals it
    GLenum minFilter = GL_NEAREST;
    GLenum magFilter = GL_NEAREST;
    std::string text;
    KTVec2 lowest;  // lowest corner of the mesh, after SetText
    KTVec2 highest; // highest corner

private:
    void Rebuild();
    TResource<Model>* privateModel_ = nullptr; // not filed in the resource manager
};

} // namespace KTZ
