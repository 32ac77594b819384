#pragma once
// Process-wide engine systems, all found one way: eng::system<T>() (the scene registry, the sound
// mixer, the translation service, the model and clip registries, the project configuration).
// Each is made on first use and lives until the program ends. Services that belong to one node
// tree (the game's) are the tree's instead: NodeTree::get_service<T>().
namespace eng {

template <class T>
T& system() {
    static T one;
    return one;
}

}  // namespace eng
