/*
 * Loads the text table of a language and answers text lookups from it. LoadLanguage builds and
 * checks the whole table in a local variable before it touches a member, so a rejected file leaves
 * the previous language complete. After the swap the font and atlas names are taken from the new
 * table, and the text objects in the scene are moved to that font. GetText reads the same table
 * and reports a missing id once until the next successful load.
 */
#include "Resources/KTZTextManager.h"

#include "Core/KTZAssert.h"
#include "Core/KTZJsonFile.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Graphics/Components/KTZTextRenderable.h"
#include "Graphics/KTZFont.h"
#include "Graphics/KTZTexture.h"
#include "Platform/KTZFiles.h"
#include "Resources/KTZResourceManager.h"

#include <cstdio>
#include <vector>

namespace KTZ {

namespace {

constexpr const char* kFontKey = "FONT_TTF";
constexpr const char* kAtlasKey = "FONT_PNG";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// One separator, then a file name that neither climbs out nor goes into a sub-folder.
bool StaysInFolder(const std::string& name) {
    // The length test also protects name[0] from an empty name and refuses a lone separator.
    if (name.size() < 2 || !IsSeparator(name[0])) return false;
    // "\lang_es.json" passes, while "\sub\x.json" stops at its second separator. An embedded null
    // is refused because it would end the path early wherever it is read as a C string.
    for (size_t i = 1; i < name.size(); ++i)
        if (IsSeparator(name[i]) || name[i] == '\0') return false;
    return name.find("..") == std::string::npos;
}

} // namespace

std::string TextManager::MissingText(const std::string& id) { return "[missing: " + id + "]"; }

bool TextManager::LoadLanguage(const std::string& name) {
    if (!StaysInFolder(name)) {
        KTZ_REPORT_ERROR(true,
                         "Language \"%s\" is not a file in \"%s\" (it must be a separator and a file name, like "
                         "\"\\lang_es.json\"); the texts stay as they were",
                         name.c_str(), languagesFolder.c_str());
        return false;
    }
    // No separator is added, since the name brings its own: "GameData\Languages" and
    // "\lang_es.json" join directly.
    const std::string path = languagesFolder + name;
    if (!FileExists(path)) {
        std::fprintf(stderr, "Language file \"%s\" does not exist; the texts stay as they were\n", path.c_str());
        return false;
    }
    json document;
    std::string error;
    if (!ReadJsonFile(path, document, error)) {
        KTZ_REPORT_ERROR(true, "Language file %s; the texts stay as they were", error.c_str());
        return false;
    }
    // Returns false in every case, so a check can report and leave in one statement.
    const auto fail = [&](const std::string& what) {
        KTZ_REPORT_ERROR(true, "Language file \"%s\": %s; the texts stay as they were", path.c_str(), what.c_str());
        return false;
    };
    if (!document.is_object()) return fail("must hold a JSON object with \"Texts\", not " + JsonTypeText(document));
    auto list = document.find("Texts");
    if (list == document.end()) return fail("lacks \"Texts\" (the object of its texts by id)");
    if (!list->is_object()) return fail("\"Texts\" must be an object of texts by id, not " + JsonTypeText(*list));
    std::map<std::string, std::string> table;
    for (auto it = list->begin(); it != list->end(); ++it) {
        // A single text of another type rejects the whole file, so no half-filled table is ever
        // put in place.
        if (!it.value().is_string())
            return fail("the text \"" + it.key() + "\" must be a string, not " + JsonTypeText(it.value()));
        table.emplace(it.key(), it.value().get<std::string>());
    }
    for (const char* key : {kFontKey, kAtlasKey})
        if (!table.count(key))
            return fail(std::string("lacks the text \"") + key + "\" (the " +
                        (key == std::string(kFontKey) ? "font" : "font atlas") + " its texts are drawn with)");

    // From here on nothing can reject the file. The operator[] lookups below would insert an empty
    // text for an absent key, which the check above rules out.
    texts = std::move(table);
    fontName = texts[kFontKey];
    atlasName = texts[kAtlasKey];
    currentLanguage = name;
    // Ids missing in the old language are reported afresh for the new one.
    missingShown_.clear();
    // Has to follow the assignments above, because it reads fontName and atlasName.
    MoveTextObjectsToFont();
    return true;
}

std::string TextManager::GetText(const std::string& id) {
    auto it = texts.find(id);
    if (it != texts.end()) return it->second;
    // insert yields true only for an id not seen before, so a text asked for every frame prints
    // one line.
    if (missingShown_.insert(id).second)
        std::fprintf(stderr, "Text id \"%s\" is not in the language \"%s\"; shown as \"%s\"\n", id.c_str(),
                     currentLanguage.c_str(), MissingText(id).c_str());
    return MissingText(id);
}

void TextManager::MoveTextObjectsToFont() {
    Scene* scene = FindSystem<Scene>();
    // A language may be loaded before a scene exists; the table is then replaced and no objects
    // are moved.
    if (!scene) return;
    std::vector<GameObject*> objects;
    for (Space* space : scene->spaces)
        if (space) space->FindObjectsByTag(kTagText, objects, true);
    if (objects.empty()) return;
    ResourceManager* resources = GetSystem<ResourceManager>();
    TResource<FontInfo>* newFont = resources->GetResource<FontInfo>(fontName);
    for (GameObject* object : objects) {
        auto* text = object->GetComp<TextRenderable>();
        // Comparing pointers is enough, as GetResource gives the same handle for the same key.
        // Objects already on the new font are left alone.
        if (text && text->font != newFont) text->SetFont(newFont, resources->GetResource<Texture>(atlasName));
    }
}

} // namespace KTZ
