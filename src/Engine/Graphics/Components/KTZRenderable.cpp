/*
 * Draws a model with a shader and either a texture or an atlas region, and lets the inspector
 * change all of these. OnCreate must run first, since it caches the transform and fills in default
 * resources. Each draw then goes through Bind(true), which checks every resource before it touches
 * GL state, the pre-draw event, the model and Bind(false). Bind also writes the automatic depth
 * into the world transform, so drawing changes the object's z. The static deferUnbind is shared by
 * all renderables and turns their unbinding into a no-op.
 */
#include "Graphics/Components/KTZRenderable.h"

#include "Core/KTZAssert.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Graphics/Components/KTZCamera.h"
#include "Graphics/Components/KTZPreDrawEvent.h"
#include "Graphics/KTZGfxSystem.h"
#include "Graphics/KTZGL.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZShader.h"
#include "Graphics/KTZTexture.h"
#include "Graphics/KTZTextureAtlas.h"
#include "Math/KTMathJson.h"
#include "Math/KTMtx33.h"
#include "Resources/KTZResourceManager.h"

namespace KTZ {

bool Renderable::deferUnbind = false;

namespace {

template <class T>
void ReadResource(const json& j, const char* key, TResource<T>*& field) {
    // The key must be there even when nothing is set: the string "null" leaves the field as it
    // was, which lets OnCreate put its default in an empty one.
    const std::string name = ReadString(j, key);
    if (name != "null") field = GetSystem<ResourceManager>()->GetResource<T>(name);
}

template <class T>
void WriteResource(json& j, const char* key, const TResource<T>* field) {
    j[key] = field ? field->name : std::string("null");
}

} // namespace

Renderable::~Renderable() {
    // Normally gone already through Shutdown; never leave the frame pass a dangling pointer.
    if (Graphics* graphics = FindSystem<Graphics>()) graphics->RemoveRenderable(this);
}

void Renderable::FromJson(const json& j) {
    ReadResource(j, "model", model);
    ReadResource(j, "texture", texture);
    ReadResource(j, "shader", shader);
    ReadResource(j, "textureatlas", atlas);
    const std::string region = ReadString(j, "atlasregion");
    if (region != "null") atlasRegion = region;
    if (auto it = j.find("modulationColor"); it != j.end()) KTZ::FromJson(*it, modulationColor);
    ReadOptional(j, "fixedZ", fixedZ);
    ReadOptional(j, "zInFrontOfParent", zInFrontOfParent);
    ReadOptional(j, "lightingEnabled", lightingEnabled);
    ReadOptional(j, "repeatTexture", repeatTexture);
    // Reset before reading, so that a missing key means false. The optional flags above keep their
    // present value instead.
    hide = false;
    ReadOptional(j, "hide", hide);
    translucent = false;
    ReadOptional(j, "translucent", translucent);
}

void Renderable::ToJson(json& j) {
    WriteResource(j, "model", model);
    WriteResource(j, "texture", texture);
    WriteResource(j, "shader", shader);
    j["modulationColor"] = json();
    KTZ::ToJson(j["modulationColor"], modulationColor);
    WriteResource(j, "textureatlas", atlas);
    j["atlasregion"] = atlasRegion;
    j["fixedZ"] = fixedZ;
    j["zInFrontOfParent"] = zInFrontOfParent;
    j["lightingEnabled"] = lightingEnabled;
    j["repeatTexture"] = repeatTexture;
    j["hide"] = hide;
    j["translucent"] = translucent;
}

void Renderable::AddToSystem() { GetSystem<Graphics>()->AddRenderable(this); }

void Renderable::RemoveFromSystem() { GetSystem<Graphics>()->RemoveRenderable(this); }

void Renderable::OnCreate() {
    transform = owner ? owner->GetComp<TransformComp>() : nullptr;
    KTZ_ASSERT(transform, "Renderable depends on TransformComp");
    ResourceManager* resources = GetSystem<ResourceManager>();
    // Only when there is no atlas either: Bind prefers a texture to an atlas, so a default texture
    // here would hide the atlas region.
    if (!texture && !atlas) texture = resources->GetResource<Texture>("Default.png");
    if (!shader) shader = resources->GetResource<ShaderProgram>("TextureMap.shader");
    if (!model) model = resources->GetResource<Model>("Quad.model");
}

void Renderable::Draw() {
    // A hidden object returns before Bind, so its depth is not updated and no pre-draw event is
    // sent.
    if (hide) return;
    if (Bind(true)) {
        SendPreDraw();
        DrawModel();
        AfterDraw();
    }
    // Runs after a failed Bind(true) as well; that one returns before it has bound anything, so
    // there is nothing half done to undo.
    Bind(false);
}

bool Renderable::Bind(bool on) {
    if (!model || !shader) return false;
    if (!on) {
        bound_ = false;
        if (deferUnbind) return true; // the frame pass unbinds once at its end
        // The vertex array goes first. The element buffer binding is part of the vertex array's
        // state, so clearing it while the array is still bound would take the index buffer away
        // from the model.
        GLState::BindVertexArray(0);
        if (GLActive()) {
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }
        GLState::UseProgram(0);
        if (texture) GLState::BindTexture(0);
        return true;
    }

    // Empty resources (a file that failed to import, a key that names no file) draw nothing.
    bound_ = false;
    Model* m = model->Get();
    ShaderProgram* program = shader->Get();
    if (!m || !program) return false;
    // A texture that is set but empty ends the draw even if an atlas is set too; the atlas is
    // looked at only when `texture` is null.
    if (texture && !texture->Get()) return false;
    TextureAtlas* atlasObject = atlas ? atlas->Get() : nullptr;
    TResource<Texture>* page = nullptr;
    if (!texture && atlasObject) {
        page = atlasObject->GetRegionTexture(atlasRegion);
        if (!page || !page->Get()) return false;
    }

    if (m->vertexArray) GLState::BindVertexArray(m->vertexArray);
    program->Use();

    if (transform) {
        // Must come before the matrix is built, because it changes world.position.z, which the
        // matrix carries to the shader.
        ApplyAutomaticDepth();
        program->SetUniform("mtxModel", transform->world.GetMatrix44());
    }
    program->SetUniform("uModColor", modulationColor);
    program->SetUniform("mtxTexTransform", KTMtx33::Identity());
    program->SetUniform("ts_diffuse", 0);
    program->SetUniform("useRepeat", repeatTexture ? 1 : 0);

    // World scale divided by the image size gives the number of repeats: a quad 256 units wide
    // with a texture 64 pixels wide shows it 4 times. A zero image size gives 1 instead of a
    // division by zero.
    const KTVec2 scale = transform ? transform->world.scale : KTVec2(1.0f, 1.0f);
    if (texture) {
        Texture* tex = texture->Get();
        GLState::BindTexture(tex->glName);
        if (repeatTexture) {
            program->SetUniform("uv_min", KTVec2(0.0f, 0.0f));
            program->SetUniform("uv_max", KTVec2(1.0f, 1.0f));
            program->SetUniform("repeatX", tex->width ? scale.x / float(tex->width) : 1.0f);
            program->SetUniform("repeatY", tex->height ? scale.y / float(tex->height) : 1.0f);
            program->SetUniform("mtxTexTransform", KTMtx33::Identity());
        }
    } else if (atlasObject) {
        GLState::BindTexture(page->Get()->glName);
        program->SetUniform("ts_diffuse", 0);
        KTVec2 lower, upper;
        atlasObject->GetRegionUV(atlasRegion, lower, upper);
        // The matrix takes the model's 0..1 texture coordinates into the region's rectangle on the
        // page. With lower (0.25, 0.5) and upper (0.5, 1), the corner (1, 0) lands on (0.5, 0.5)
        // in an upright region and on (0.5, 1) in a rotated one.
        const KTVec2 extent = upper - lower;
        const TextureAtlas::Region* region = atlasObject->FindRegion(atlasRegion);
        const bool rotated = region && region->rotated;
        // A region packed turned a quarter counter-clockwise: the sprite's bottom edge runs up the
        // right side of the page rectangle.
        program->SetUniform(
            "mtxTexTransform",
            rotated ? KTMtx33::Translate(upper.x, lower.y) * KTMtx33::Scale(extent.x, extent.y) * KTMtx33::RotDeg(90.0f)
                    : KTMtx33::Translate(lower.x, lower.y) * KTMtx33::Scale(extent.x, extent.y));
        if (repeatTexture) {
            const KTVec2 size = atlasObject->GetRegionSize(atlasRegion);
            const float rx = size.x != 0.0f ? scale.x / size.x : 1.0f;
            const float ry = size.y != 0.0f ? scale.y / size.y : 1.0f;
            program->SetUniform("uv_min", lower);
            program->SetUniform("uv_max", upper);
            // In a rotated region the sprite's x axis runs along the page's y axis, so the two
            // repeat counts change places.
            program->SetUniform("repeatX", rotated ? ry : rx);
            program->SetUniform("repeatY", rotated ? rx : ry);
        }
    }
    bound_ = true;
    return true;
}

void Renderable::ApplyAutomaticDepth() {
    if (!transform) return;
    float cameraZ = 0.0f;
    // The camera matters only to the automatic depth, so a fixed z skips the lookup. Without a
    // current camera, or one without a transform, the depth is measured from z = 0.
    if (!fixedZ) {
        Camera* camera = GetSystem<Graphics>()->GetCurrentCamera();
        cameraZ = camera && camera->transform ? camera->transform->world.position.z : 0.0f;
    }
    ApplyAutomaticDepth(cameraZ);
}

void Renderable::ApplyAutomaticDepth(float cameraZ) {
    if (!transform) return;
    // Lower on screen is nearer the camera.
    Transform& world = transform->world;
    if (!fixedZ) {
        // Maps y from -10000..10000 to a z from 0.1 to 100.1 below the camera's. With the camera
        // at z = 0, y = -10000 gives -0.1, y = 0 gives -50.1 and y = 10000 gives -100.1, so one
        // unit of y is worth 0.005 of z. Nothing is clamped: a y outside that range leaves the
        // depth range too.
        const float z0 = cameraZ - 0.1f;
        const float t = (world.position.y + 10000.0f) / 20000.0f;
        world.position.z = z0 + ((z0 - 100.0f) - z0) * t;
    } else if (zInFrontOfParent && transform->ParentTransform()) {
        world.position.z = transform->ParentTransform()->world.position.z + 0.1f;
    }
}

void Renderable::DrawModel() {
    if (model && model->Get()) model->Get()->Draw();
}

void Renderable::SendPreDraw() {
    if (!owner) return;
    // The event lives on the stack for this call only, so a handler must not keep its address.
    PreDrawEvent event(this);
    owner->SendEvent(event);
}

} // namespace KTZ

// Inspector -----------------------------------------------------------------------------------

#include <imgui.h>

#include "Graphics/KTZTextureAtlas.h"
#include "Resources/KTZPickResource.h"

namespace KTZ {

namespace {
// Gives the owner's transform this world scale, keeping its world position and rotation.
void SetWorldScale(TransformComp* transform, const KTVec2& size) {
    if (!transform) return;
    // A nested object's size also depends on its parent, so the wanted world transform is
    // converted back into the parent's frame. Under an unrotated parent of scale 2, a wanted size
    // of 64 becomes a local scale of 32.
    if (TransformComp* parent = transform->ParentTransform()) {
        Transform wanted = transform->world;
        wanted.scale = size;
        transform->local = parent->world.InverseConcat(wanted);
    } else {
        transform->local.scale = size;
    }
    transform->Update();
}

template <class T>
bool ResourcePopup(const char* label, TResource<T>*& slot) {
    // The label is the button's text and also the popup's id, so it must be unique within the
    // window. The result is true only in the frame in which a resource is picked, which is when
    // Edit drops the other image source.
    if (ImGui::Button(label)) ImGui::OpenPopup(label);
    bool chosen = false;
    if (ImGui::BeginPopup(label)) {
        chosen = PickResource(slot);
        if (chosen) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    return chosen;
}
} // namespace

bool Renderable::Edit() {
    ImGui::Checkbox("Hide object", &hide);
    ImGui::Checkbox("Fixed Z", &fixedZ);
    ImGui::Checkbox("Z In Front Of Parent", &zInFrontOfParent);
    ImGui::Checkbox("Enable Lighting", &lightingEnabled);
    ImGui::Checkbox("Repeat", &repeatTexture);
    ImGui::Checkbox("Translucent", &translucent);
    ImGui::ColorEdit4("Color", &modulationColor.x);
    TextureAtlas* atlasData = atlas ? atlas->Get() : nullptr;
    if (ImGui::Button("Set to texture size")) {
        // The atlas is asked first. When neither source has loaded data, the button changes
        // nothing.
        if (atlasData)
            SetWorldScale(transform, atlasData->GetRegionSize(atlasRegion));
        else if (Texture* t = texture ? texture->Get() : nullptr)
            SetWorldScale(transform, KTVec2(float(t->width), float(t->height)));
    }
    // Picking a texture clears the atlas, and picking an atlas below clears the texture, so the
    // object keeps a single image source. Without this a texture left in place would win over a
    // newly chosen atlas in Bind.
    if (ResourcePopup("Set texture", texture)) atlas = nullptr;
    ResourcePopup("Set Shader", shader);
    ResourcePopup("Set Model", model);
    if (ResourcePopup("Set Atlas", atlas)) texture = nullptr;
    // Fetched again because the popups above may have replaced or cleared the atlas since the
    // first fetch. A new atlas does not change atlasRegion; that waits for a choice below.
    atlasData = atlas ? atlas->Get() : nullptr;
    if (atlasData) {
        if (ImGui::Button("Choose Region")) ImGui::OpenPopup("Choose Region");
        if (ImGui::BeginPopup("Choose Region")) {
            for (const std::string& region : atlasData->GetRegionNames())
                if (ImGui::Selectable(region.c_str(), region == atlasRegion)) {
                    atlasRegion = region;
                    SetWorldScale(transform, atlasData->GetRegionSize(region));
                }
            ImGui::EndPopup();
        }
    }
    return true;
}

} // namespace KTZ
