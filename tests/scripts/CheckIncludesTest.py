"""Tests of scripts/check-includes on the real tree and on small planted trees."""
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(SOURCE, "scripts", "check-includes")

SMALL_ORDER = """\
# Design notes

## Engine module order
Lowest first:

    base -> render (Texture) -> scene -> render (Canvas) -> host

## Game module order

    common -> core -> menus, play -> app

## Something else
    not -> an -> order
"""


def run_check(root):
    done = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
    return done.returncode, done.stderr


class TreeCase(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="check-includes-")
        self.addCleanup(shutil.rmtree, self.root)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text))


class TheRealTree(TreeCase):
    def test_the_tree_keeps_its_layer_order(self):
        status, errors = run_check(SOURCE)
        self.assertEqual((status, errors), (0, ""))

    def plant(self, top, path, include):
        """Copies the real `top` folder and docs/, and adds `include` as line 3 of `path` in the copy."""
        shutil.copytree(os.path.join(SOURCE, top), os.path.join(self.root, top))
        shutil.copytree(os.path.join(SOURCE, "docs"), os.path.join(self.root, "docs"))
        planted = os.path.join(self.root, path)
        with open(planted, encoding="utf-8") as f:
            lines = f.read().splitlines(keepends=True)
        lines.insert(2, f'#include "{include}"\n')
        with open(planted, "w", encoding="utf-8") as f:
            f.writelines(lines)
        return run_check(self.root)

    def test_an_upward_include_planted_in_the_scene_graph_fails(self):
        status, errors = self.plant("engine", "engine/scene/Node.cpp", "engine/runtime/Director.h")

        self.assertEqual(status, 1)
        self.assertIn("check-includes: engine/scene/Node.cpp:3 includes engine/runtime/Director.h: "
                      "scene may not include runtime, a layer above it", errors)

    def test_an_upward_include_planted_in_the_board_fails(self):
        status, errors = self.plant("game", "game/core/ContentView.cpp", "play/GameViewScene.h")

        self.assertEqual(status, 1)
        self.assertIn("check-includes: game/core/ContentView.cpp:3 includes play/GameViewScene.h: "
                      "game/core may not include game/play, a layer above it", errors)


class PlantedTrees(TreeCase):
    def setUp(self):
        super().setUp()
        self.write("docs/design.md", SMALL_ORDER)
        self.write("engine/base/Ref.h", "// A counted object.\n#pragma once\n")
        self.write("engine/render/Texture.h", '#include "engine/base/Ref.h"\n')
        self.write("engine/render/Canvas.cpp", '#include "engine/scene/Node.h"\n#include "engine/render/Texture.h"\n')
        self.write("engine/scene/Node.h", '#include "engine/render/Texture.h"\n#include <vector>\n#include "SDL.h"\n')
        self.write("engine/host/Host.cpp", '#include "engine/render/Canvas.h"\n#include "engine/scene/Node.h"\n')
        self.write("game/core/Board.h", '#include "engine/host/Host.h"\n#include "core/Piece.h"\n')
        self.write("game/core/Piece.h", "#pragma once\n")

    def test_includes_from_the_own_layer_and_below_pass(self):
        self.assertEqual(run_check(self.root), (0, ""))

    def test_each_upward_include_is_named_with_its_line(self):
        self.write("engine/base/Ref.cpp", '#include "engine/base/Ref.h"\n\n#include "engine/scene/Node.h"\n')
        self.write("engine/render/Texture.cpp", '#include "engine/render/Canvas.h"\n')

        status, errors = run_check(self.root)

        self.assertEqual(status, 1)
        self.assertEqual(errors.splitlines(), [
            "check-includes: engine/base/Ref.cpp:3 includes engine/scene/Node.h: "
            "base may not include scene, a layer above it",
            "check-includes: engine/render/Texture.cpp:1 includes engine/render/Canvas.h: "
            "render (Texture) may not include render (Canvas), a layer above it",
            "check-includes: 2 include(s) against the layer order",
        ])

    def test_the_engine_never_includes_the_game_by_either_spelling(self):
        self.write("engine/host/Launcher.cpp", '#include "game/core/Board.h"\n#include "core/Piece.h"\n')

        status, errors = run_check(self.root)

        self.assertEqual(status, 1)
        self.assertIn("engine/host/Launcher.cpp:1 includes game/core/Board.h: the engine never includes the game", errors)
        self.assertIn("engine/host/Launcher.cpp:2 includes core/Piece.h: the engine never includes the game", errors)

    def test_neither_the_engine_nor_the_game_includes_the_launcher_the_tools_or_the_tests(self):
        self.write("launcher/Launcher.h", '#include "engine/host/Host.h"\n')
        self.write("engine/host/Window.cpp", '#include "launcher/Launcher.h"\n')
        self.write("game/core/Bot.cpp", '#include "core/Board.h"\n#include "tools/runner/Bot.h"\n#include "tests/Fixture.h"\n')

        status, errors = run_check(self.root)

        self.assertEqual(status, 1)
        self.assertEqual(errors.splitlines(), [
            "check-includes: engine/host/Window.cpp:1 includes launcher/Launcher.h: "
            "launcher sits above the engine and the game",
            "check-includes: game/core/Bot.cpp:2 includes tools/runner/Bot.h: tools sits above the engine and the game",
            "check-includes: game/core/Bot.cpp:3 includes tests/Fixture.h: tests sits above the engine and the game",
            "check-includes: 3 include(s) against the layer order",
        ])

    def test_a_game_file_includes_its_own_layer_and_below_by_any_spelling(self):
        self.write("game/common/Sound.h", "#pragma once\n")
        self.write("game/menus/Menu.h", '#include "common/Sound.h"\n#include "game/play/Play.h"\n')
        self.write("game/play/Play.h", '#include "../menus/Menu.h"\n#include "core/Piece.h"\n#include "Rules.h"\n')
        self.write("game/play/Rules.h", "#pragma once\n")
        self.write("game/app/Main.cpp", '#include "play/Play.h"\n#include "common/Sound.h"\n')

        self.assertEqual(run_check(self.root), (0, ""))

    def test_each_upward_game_include_is_named_with_its_line(self):
        self.write("game/app/Main.h", "#pragma once\n")
        self.write("game/play/Play.h", "#pragma once\n")
        self.write("game/common/Sound.cpp", '#include "game/core/Piece.h"\n')
        self.write("game/core/Piece.cpp", '#include "core/Piece.h"\n#include "../play/Play.h"\n#include "app/Main.h"\n')

        status, errors = run_check(self.root)

        self.assertEqual(status, 1)
        self.assertEqual(errors.splitlines(), [
            "check-includes: game/common/Sound.cpp:1 includes game/core/Piece.h: "
            "game/common may not include game/core, a layer above it",
            "check-includes: game/core/Piece.cpp:2 includes ../play/Play.h: "
            "game/core may not include game/play, a layer above it",
            "check-includes: game/core/Piece.cpp:3 includes app/Main.h: "
            "game/core may not include game/app, a layer above it",
            "check-includes: 3 include(s) against the layer order",
        ])

    def test_a_file_or_folder_the_order_does_not_place_fails(self):
        self.write("engine/render/Atlas.h", "#pragma once\n")
        self.write("engine/physics/Body.h", '#include "engine/base/Ref.h"\n')
        self.write("game/extras/Bonus.h", '#include "core/Piece.h"\n')

        status, errors = run_check(self.root)

        self.assertEqual(status, 1)
        self.assertIn("engine/render/Atlas.h: in no layer of the module order in docs/design.md", errors)
        self.assertIn("engine/physics/Body.h: in no layer of the module order in docs/design.md", errors)
        self.assertIn("game/extras/Bonus.h: in no layer of the game module order in docs/design.md", errors)

    def test_a_design_note_without_the_order_is_an_error_of_its_own(self):
        self.write("docs/design.md", "# Design notes\n\nNothing about modules.\n")

        status, errors = run_check(self.root)

        self.assertEqual(status, 2)
        self.assertIn('has no "## Engine module order" section', errors)


class SubFolders(TreeCase):
    def test_a_sub_folder_is_a_layer_of_its_own_named_by_its_path(self):
        self.write("docs/design.md", "## Engine module order\n\n    base -> draw/image -> draw -> draw/gpu -> host\n\n"
                   "## Game module order\n\n    core -> app\n")
        self.write("engine/draw/image/Picture.h", '#include "engine/base/Ref.h"\n')
        self.write("engine/draw/Painter.h", '#include "engine/draw/image/Picture.h"\n')
        self.write("engine/draw/gpu/Card.cpp", '#include "engine/draw/Painter.h"\n')
        self.write("engine/host/Host.cpp", '#include "engine/draw/gpu/Card.h"\n')
        self.assertEqual(run_check(self.root), (0, ""))

        self.write("engine/draw/image/Picture.cpp", '#include "engine/draw/Painter.h"\n')
        self.write("engine/draw/Painter.cpp", '#include "engine/draw/gpu/Card.h"\n')
        self.write("engine/draw/text/Font.h", "#pragma once\n")

        status, errors = run_check(self.root)

        self.assertEqual(status, 1)
        self.assertEqual(errors.splitlines(), [
            "check-includes: engine/draw/Painter.cpp:1 includes engine/draw/gpu/Card.h: "
            "draw may not include draw/gpu, a layer above it",
            "check-includes: engine/draw/image/Picture.cpp:1 includes engine/draw/Painter.h: "
            "draw/image may not include draw, a layer above it",
            "check-includes: engine/draw/text/Font.h: in no layer of the module order in docs/design.md",
            "check-includes: 3 include(s) against the layer order",
        ])


if __name__ == "__main__":
    unittest.main()
