// The shared toolbox: random numbers, progress counters, number, colour and vector text, the
// encoding of stored files, scene lookups by path, run-time copies of templates, the app
// folder, the super-user test and the app log. All static; its caches are thread-safe because
// report threads log and read counters too.
#pragma once

#include <list>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "foundation/build_config.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

class Utils {
public:
    // Bad text given to a parse: numbers, colours, key=value answers, encoded file text.
    class FormatError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Build values (see BuildConfig).
    static constexpr bool isRelease = BuildConfig::IS_RELEASE;
    static constexpr bool adsReleaseMode = BuildConfig::ADS_RELEASE_MODE;
    static constexpr bool showAds = BuildConfig::SHOW_ADS;
    static inline const std::string versionCode{BuildConfig::VERSION_CODE};
    static std::string GameId() { return BuildConfig::GameId(); }
    // The package identifier as the platform reports it.
    static std::string PackageId();

    // Prefix of encoded file text.
    static inline const std::string HIDDEN = "hidden";
    // While this file exists in the app folder the device is in super-user mode.
    static inline const std::string SUPER_USER_MARKER = "kvqmoln83T-.txt";

    // ---- Random numbers, all drawn from engine::Random ----
    // Uniform in [low, high], both ends included.
    static int rand(int low, int high);
    // low + (high - low) * u with u uniform in [0, 1).
    static float rand(float low, float high);
    // True when percent >= rand(1, 100): 0 never, 100 always.
    static bool randPercent(int percent);
    static bool randBool();
    static int randSign();
    static std::string rand(const std::string& s1, const std::string& s2);
    static std::string rand(const std::string& s1, const std::string& s2, const std::string& s3);
    // "" for an empty array.
    static std::string rand(const std::vector<std::string>& strArray);
    // A random element of `chooseFrom` not in `excluded`; "" when none is left.
    static std::string rand(const std::vector<std::string>& chooseFrom,
                            const std::vector<std::string>& excluded);
    // Pairs of name and percent: the first name whose running sum of percents reaches a draw
    // from 1 to 100; "" when the sum stays below it. Throws FormatError on a bad percent.
    static std::string randPercentages(const std::vector<std::string>& strArray);
    static std::string GenRandomString(int length);

    // ---- User names: a name, "@", then an identifier ----
    static std::string ShortenUserName(const std::string& userName);
    static std::string GetUniqueId(const std::string& userName);

    // ---- Text, numbers, vectors, colours (en-US whatever the process locale) ----
    // Empty pieces are kept.
    static std::vector<std::string> Split(const std::string& str, const std::string& seperator);
    static std::string Float2Str(float num);
    // Fixed point with `precision` digits, cut rather than rounded: 2.5 -> "2.500000",
    // -0.25 -> "-0.250000".
    static std::string Float2Str(float num, int precision);
    // "." decimal point, "," group separator, optional sign and exponent; throws FormatError.
    static float Str2Float(const std::string& str);
    // Decimal integer with optional surrounding white space and sign; throws FormatError.
    static int Str2Int(const std::string& str);
    // "#RRGGBB" (every "#" is ignored), alpha 1; throws FormatError.
    static engine::Color HexToColor(const std::string& hexString);
    static std::string ColorToHex(const engine::Color& c);
    // "x|y|z" with Float2Str, and back.
    static std::string Vec2Str(const engine::Vec3& vec);
    static engine::Vec3 Str2Vec(const std::string& str);
    // Into [0, 360].
    static float NormalizeAngle(float angle);
    static engine::Vec3 VectorSetX(engine::Vec3 vec, float v);
    static engine::Vec3 VectorSetY(engine::Vec3 vec, float v);
    static engine::Vec3 VectorSetZ(engine::Vec3 vec, float v);
    static engine::Vec3 VectorAddY(engine::Vec3 vec, float v);
    static engine::Vec3 VectorAddZ(engine::Vec3 vec, float v);
    // "k1=v1;k2=v2": a piece without "=" maps to "", text after a second "=" is dropped.
    // Throws FormatError when a key occurs twice.
    static std::map<std::string, std::string> ParseKeyValues(const std::string& content);
    static std::string GetMapValue(const std::map<std::string, std::string>& map,
                                   const std::string& key);
    // Index of the first equal element, -1 when absent.
    static int FindStringInArray(const std::string& findWhat,
                                 const std::vector<std::string>& stringArray);
    static std::set<std::string> ArrayToSet(const std::vector<std::string>& array);
    static std::vector<std::string> SetToArray(const std::set<std::string>& set);
    static std::vector<std::string> ListToArray(const std::list<std::string>& list);

    // ---- Encoding of stored text ----
    // "hidden" + Base64 of the bytes.
    static std::string Encrypt(const std::string& allText);
    // Text without the prefix comes back unchanged; throws FormatError on bad Base64.
    static std::string Decrypt(const std::string& allText);

    // ---- Files and folders ----
    // The platform's persistent data folder with a trailing "/", asked once and cached.
    static std::string GetLocalAppFolder();
    // Looks for the marker file at every call.
    static bool IsSuperUser();
    // Appends to "log.txt" in the app folder and echoes to the debug log; any thread.
    static void Log(const std::string& msg);
    static void MySleep(int millies);
    // Forgets the cached app folder, the log and the loaded settings files, so that the
    // next test's harness (with its own data folder) starts clean. Tests only.
    static void ResetForTests();

    // ---- Progress counters (settings section "General") ----
    static int CurrentLevel();
    static void SetCurrentLevel(int level);
    static int HighiestLevelWon();
    static void SetHighiestLevelWon(int level);
    // The number of levels in use; the stored "LevelCount" is not consulted.
    static int LevelCount() { return 10000; }
    static void SetLevelCount(int count);
    static int GetDiamondsCount();
    static void SetDiamondsCount(int count);
    static int DiamondsPerTool();

    // ---- Scene operations (main thread) ----
    // Walks a slash path: each piece is a direct child (inactive included) of what was found
    // so far, or, while nothing has been found, an active object of that name anywhere.
    // nullptr as soon as a child lookup fails.
    static engine::SceneObject* Find(const std::string& path);
    // The same walk from `from`, every piece a direct child.
    static engine::SceneObject* Find(const engine::Transform& from, const std::string& path);
    static engine::SceneObject* Find(const engine::SceneObject& from, const std::string& path);
    // Activates "/Canvas/Dialogs/" + dialogName.
    static void ShowDialog(const std::string& dialogName);
    // The full-screen touch blocker is shown while the canvas is disabled.
    static void EnableCanvas(bool enable);
    // An active copy of the hidden template "Pivots/[pivotParent/]pivotName" in the folder
    // "Runtime/" + pivotName + "All", which is made when missing.
    static engine::SceneObject* InstantiateRuntimeObject(const std::string& pivotName,
                                                         const std::string& pivotParent = "");
    // Deactivates every direct child of "Runtime" whose name begins with folderName.
    static void DisableRuntimeFolder(const std::string& folderName);
    static std::vector<std::string> GetChildrenNames(const engine::Transform& parent);
    // A copy of the UI template "Main/Models/TouchAnim" over the object at `path`: filling
    // it (size and offset zero), shown, and destroyed after one second of game time.
    static void AnimateTouch(const std::string& path);
};
