#!/bin/sh
# Starts the installed game: the JVM with the game's options, jar and library from the tree this
# script lies in (wherever it was moved), and a class-data archive made for that jar.
#
# The archive lets the JVM map the classes the game's start loads instead of reading and checking
# each one. It belongs to one jar and one JVM, so it is made in the user's cache folder
# ($XDG_CACHE_HOME/blockpuzzle, else ~/.cache/blockpuzzle) at the first start, and again when the
# jar or the JVM is another; making it takes a fraction of a second. When it cannot be made the
# game starts without it, and a JVM that finds it stale ignores it without a word.
set -eu

here=$(dirname "$(readlink -f "$0")")
lib=$(cd "$here/../lib/blockpuzzle" && pwd)
jar="$lib/blockpuzzle-java.jar"
java=java
if [ -n "${JAVA_HOME:-}" ] && [ -x "$JAVA_HOME/bin/java" ]; then java="$JAVA_HOME/bin/java"; fi

cache_folder() {
    case "${XDG_CACHE_HOME:-}" in
        /*) printf '%s/blockpuzzle' "$XDG_CACHE_HOME" ;;
        *) if [ -n "${HOME:-}" ]; then printf '%s/.cache/blockpuzzle' "$HOME"; fi ;;
    esac
}

# Answers the archive to use, or nothing.
class_archive() {
    cache=$(cache_folder)
    [ -n "$cache" ] || return 0
    archive="$cache/blockpuzzle-java.jsa"
    java_file=$(readlink -f "$(command -v "$java" 2>/dev/null || echo "$java")" 2>/dev/null || echo "$java")
    made_for="$jar $(stat -c '%s %Y' "$jar" 2>/dev/null) $java_file"
    if [ ! -f "$archive" ] || [ "$(cat "$archive.for" 2>/dev/null)" != "$made_for" ]; then
        mkdir -p "$cache" 2>/dev/null || return 0
        scratch=$(mktemp -d "$cache/making.XXXXXX" 2>/dev/null) || return 0
        # The options file holds the runtime options the game starts with: the archive must be
        # dumped with the same collector and heap.
        if (cd "$scratch" && "$java" -Xshare:dump -XX:SharedClassListFile="$lib/blockpuzzle-java.classlist" \
            -XX:SharedArchiveFile="$scratch/archive.jsa" @"$lib/blockpuzzle-java.options" -cp "$jar") \
            >/dev/null 2>&1; then
            mv -f "$scratch/archive.jsa" "$archive" && printf '%s\n' "$made_for" >"$archive.for"
        fi
        rm -rf "$scratch"
    fi
    if [ -f "$archive" ]; then printf '%s' "$archive"; fi
}

archive=$(class_archive || true)
if [ -n "$archive" ]; then
    exec "$java" @"$lib/blockpuzzle-java.options" "-XX:SharedArchiveFile=$archive" -Djava.library.path="$lib" \
        -cp "$jar" org.blockpuzzle.AppActivity "$@"
fi
exec "$java" @"$lib/blockpuzzle-java.options" -Djava.library.path="$lib" -cp "$jar" org.blockpuzzle.AppActivity "$@"
