// KTZRenderable.h
// Draws a textured model (normally the sprite quad, standing on the object's position) with a
// shader program and a modulation colour. Unless its z is fixed, its depth follows its height on
// screen: objects lower down cover those above them. A renderable shows either a texture or one
// region of a texture atlas.
//
// Within the frame pass the bindings of one draw are left in place for the next (the pass unbinds
// once at its end), so subclasses bind programs, vertex arrays and textures through GLState.
#pragma once

#include <string>

#include "Core/KTZComponent.h"
#include "Math/KTVec4.h"
#include "Resources/KTZResource.h"

namespace KTZ {

class Model;
class ShaderProgram;
class Texture;
class TextureAtlas;
class TransformComp;

class Renderable : public IComp {
public:
    KTZ_RTTI(Renderable, IComp)

    ~Renderable() override;

    // "model", "texture", "shader", "textureatlas" and "atlasregion" are required strings ("null"
    // keeps the field); "modulationColor" a colour; the flags optional.
    void FromJson(const json& value) override;
    void ToJson(json& value) override;
    void AddToSystem() override;
    void RemoveFromSystem() override;
    // Caches the TransformComp and fills in the defaults "Default.png", "TextureMap.shader" and
    // "Quad.model" for what is not set.
    void OnCreate() override;
    // Flags, colour, "Set to texture size" and the texture, shader, model, atlas and region lists.
    bool Edit() override;

    // Called by the graphics system with the program current: Bind, pre-draw event, draw, unbind.
    virtual void Draw();
    // With `on`: binds model, program and texture and sets the per-object uniforms (including the
    // automatic depth); false when something it needs is missing, and then nothing is drawn.
    virtual bool Bind(bool on);
    virtual void DrawModel();
    // Writes the automatic depth into the world transform (Bind does it; the sprite batch too),
    // from the world z of the camera being drawn (given, or the current camera's).
    void ApplyAutomaticDepth();
    void ApplyAutomaticDepth(float cameraZ);
    virtual void SendPreDraw();
    virtual void AfterDraw() {}

    TResource<Model>* model = nullptr;
    TResource<ShaderProgram>* shader = nullptr;
    TransformComp* transform = nullptr;
    TResource<Texture>* texture = nullptr;
    KTVec4 modulationColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool hide = false;
    bool fixedZ = false;
    bool zInFrontOfParent = false;
    TResource<TextureAtlas>* atlas = nullptr;
    std::string atlasRegion;
    bool lightingEnabled = true;
    bool repeatTexture = false;
    bool translucent = false;

    // Set by the graphics system while it draws a frame: Bind(false) then leaves the bindings.
    static bool deferUnbind;

protected:
    bool bound_ = false; // the last Bind(true) bound everything the draw needs
};

} // namespace KTZ
