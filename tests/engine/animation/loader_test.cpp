#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/animation/clip_player.h"
#include "engine/animation/model_loader.h"
#include "engine/animation/model_registry.h"
#include "engine/animation/skeleton.h"
#include "engine/animation/standin_models.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/render/mesh_node.h"
#include "engine/scene/tree.h"
#include "glb_fixture.h"

namespace eng {
namespace {

// A packaged data folder of our own holding one real model and one broken file; stand-ins are
// registered and withdrawn per test.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_data_dir_ = files::data_dir();
        data_dir_ = test::temp_dir() + "/data";
        std::filesystem::remove_all(data_dir_);
        std::filesystem::create_directories(data_dir_ + "/assets/enemies");
        // write_fixture does not create a folder passed to it, so this one has to exist by now.
        test::write_fixture("packaged_rig.glb", data_dir_ + "/assets/enemies");
        // The temporary stream closes at the end of the statement, so the text is written out
        // before a load can look for it.
        std::ofstream(data_dir_ + "/assets/enemies/broken.glb") << "not a model at all";
        files::set_data_dir(data_dir_);
        // Paths are reused between tests, so an asset cached earlier could otherwise answer for
        // this folder's files.
        ModelLoader::clear_cache();
    }
    void TearDown() override {
        for (const char* p : {"assets/enemies/packaged_rig", "assets/enemies/standin_only", "assets/enemies/broken",
                              "assets/enemies/shared_a", "assets/enemies/shared_b", "assets/enemies/look_alike"})
            system<ModelRegistry>().remove(p);
        system<ClipLibraryRegistry>().remove("assets/animations/test_library");
        files::set_data_dir(saved_data_dir_);
        ModelLoader::clear_cache();
    }

    static ModelData small_standin(const std::string& name) {
        MeshBuilder mb;
        mb.box(MeshBuilder::at({0, 0.5f, 0}), glm::vec3(1.0f), rgb(0x808080));
        return make_static_model(name, mb.take());
    }

    std::string saved_data_dir_;
    std::string data_dir_;
};

// Paths handing out one stand-in object share one asset and so one render mesh; a look-alike
// registered by value stays its own.
TEST_F(LoaderTest, PathsSharingAStandinShareItsMeshes) {
    // The lambdas below hold this pointer, so each call hands out the same object, and its
    // identity is what ties the two paths to one asset.
    auto shared = std::make_shared<const ModelData>(small_standin("shared"));
    system<ModelRegistry>().add_shared("assets/enemies/shared_a", [shared] { return shared; });
    system<ModelRegistry>().add_shared("assets/enemies/shared_b", [shared] { return shared; });
    system<ModelRegistry>().add("assets/enemies/look_alike", [] { return small_standin("shared"); });
    LoadedModel a = ModelLoader::load("assets/enemies/shared_a");
    LoadedModel b = ModelLoader::load("assets/enemies/shared_b");
    LoadedModel other = ModelLoader::load("assets/enemies/look_alike");
    ASSERT_TRUE(a && b && other);
    EXPECT_EQ(b.source, ModelSource::Standin);
    EXPECT_EQ(a.asset, b.asset);
    EXPECT_EQ(a.asset->render_mesh(0), b.asset->render_mesh(0));
    EXPECT_NE(other.asset->render_mesh(0), a.asset->render_mesh(0));
    auto mesh_of = [](const char* path) {
        std::unique_ptr<WorldNode> node = ModelLoader::instance(path);
        return node ? node->find_descendant_of<MeshNode>()->mesh() : nullptr;
    };
    EXPECT_EQ(mesh_of("assets/enemies/shared_a"), mesh_of("assets/enemies/shared_b"));
}

TEST_F(LoaderTest, PackagedFileWinsOverItsStandin) {
    system<ModelRegistry>().add("assets/enemies/packaged_rig", [] { return small_standin("standin"); });
    // Requested with the extension though registered without it; a leading ./ makes no difference
    // either, so these spellings lead to one asset.
    LoadedModel m = ModelLoader::load("assets/enemies/packaged_rig.glb");
    ASSERT_TRUE(m);
    EXPECT_EQ(m.source, ModelSource::PackagedFile);
    EXPECT_EQ(ModelLoader::load("./assets/enemies/packaged_rig").asset, m.asset);  // one asset, however named
    EXPECT_TRUE(m.asset->data().find_clip("wave"));

    // The instance carries the file's skeleton, skinned body and clip player.
    NodeTree tree;
    // Starts at a value the test does not expect, so the check proves that instance() wrote it.
    ModelSource source = ModelSource::Missing;
    Node* model = tree.root()->add_child(ModelLoader::instance("assets/enemies/packaged_rig", &source));
    ASSERT_TRUE(model);
    EXPECT_EQ(source, ModelSource::PackagedFile);
    auto* skeleton = model->find_descendant_of<Skeleton>();
    ASSERT_TRUE(skeleton);
    EXPECT_EQ(skeleton->bone_index("Arm"), 1);
    EXPECT_EQ(skeleton->skin_count(), 1u);
    EXPECT_TRUE(model->find_descendant_of<ClipPlayer>()->has_clip("wave"));
}

TEST_F(LoaderTest, StandinIsUsedWithoutAFileAndSharedByEveryInstance) {
    int builds = 0;
    // Registered with the extension and loaded without it, so registry names are matched in either
    // form. The factory captures the local count by reference, so it must not run once this body
    // has ended.
    system<ModelRegistry>().add("assets/enemies/standin_only.glb", [&] {
        ++builds;
        return small_standin("standin_only");
    });
    LoadedModel a = ModelLoader::load("assets/enemies/standin_only");
    LoadedModel b = ModelLoader::load("./assets/enemies/standin_only.glb");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.source, ModelSource::Standin);
    EXPECT_EQ(a.asset, b.asset);
    EXPECT_EQ(builds, 1);

    NodeTree tree;
    auto* one = dynamic_cast<MeshNode*>(tree.root()->add_child(ModelLoader::instance("assets/enemies/standin_only"))->find_descendant("Mesh"));
    auto* two = dynamic_cast<MeshNode*>(tree.root()->add_child(ModelLoader::instance("assets/enemies/standin_only"))->find_descendant("Mesh"));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->mesh(), two->mesh());  // render meshes built once per model
}

TEST_F(LoaderTest, WithheldStandinIsMissingWithoutALogLine) {
    system<ModelRegistry>().add("assets/enemies/standin_only", [] { return small_standin("standin_only"); });
    ASSERT_TRUE(ModelLoader::load("assets/enemies/standin_only"));

    LogCapture log;
    // Withdrawn without clear_cache, so the loader itself has to notice the change.
    system<ModelRegistry>().remove("assets/enemies/standin_only");
    LoadedModel gone = ModelLoader::load("assets/enemies/standin_only");  // loaded before: still withdrawn
    EXPECT_FALSE(gone);
    EXPECT_EQ(gone.source, ModelSource::Missing);
    ModelSource source = ModelSource::PackagedFile;
    EXPECT_EQ(ModelLoader::instance("assets/enemies/never_made", &source), nullptr);
    EXPECT_EQ(source, ModelSource::Missing);
    EXPECT_TRUE(log.lines().empty());  // the caller words the error

    // Registered again later, it is found.
    system<ModelRegistry>().add("assets/enemies/standin_only", [] { return small_standin("again"); });
    LoadedModel back = ModelLoader::load("assets/enemies/standin_only");
    ASSERT_TRUE(back);
    // The new name proves that the asset from before the removal is not served again.
    EXPECT_EQ(back.asset->data().name, "again");
}

TEST_F(LoaderTest, UnreadableFileIsReportedAndNotReplacedByItsStandin) {
    system<ModelRegistry>().add("assets/enemies/broken", [] { return small_standin("standin"); });
    LogCapture log;
    LoadedModel m = ModelLoader::load("assets/enemies/broken");
    EXPECT_FALSE(m);
    EXPECT_EQ(m.source, ModelSource::Unreadable);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(ModelLoader::load_clip_library("assets/enemies/broken"), nullptr);
}

TEST_F(LoaderTest, ClipLibrariesLoadOnceFromFileOrStandin) {
    // A model file also serves as a clip library, made of the clips it holds.
    ClipLibraryRef from_file = ModelLoader::load_clip_library("assets/enemies/packaged_rig");
    ASSERT_TRUE(from_file);
    EXPECT_TRUE(from_file->has("wave"));
    EXPECT_EQ(ModelLoader::load_clip_library("assets/enemies/packaged_rig.glb"), from_file);

    auto lib = std::make_shared<ClipLibrary>();
    lib->add("idle", std::make_shared<Clip>(2.0f, Repeat::Loop));
    system<ClipLibraryRegistry>().add("assets/animations/test_library", [lib] { return lib; });
    EXPECT_EQ(ModelLoader::load_clip_library("assets/animations/test_library"), lib);
    // Withdrawal takes effect even though the library was loaded a step earlier, as with models.
    system<ClipLibraryRegistry>().remove("assets/animations/test_library");
    EXPECT_EQ(ModelLoader::load_clip_library("assets/animations/test_library"), nullptr);
}

}  // namespace
}  // namespace eng
