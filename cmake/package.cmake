# `cmake --build <build> --target package` makes the Debian package
# tunewell_<version>_<arch>.deb from what `cmake --install` installs, below
# /usr. CPack writes it straight from the build tree: no source package and
# no second build, so the same binaries the tests ran are the ones packaged.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tunewell)
set(CPACK_PACKAGE_VENDOR "The Tunewell developers")
set(CPACK_PACKAGE_CONTACT "The Tunewell developers <${TUNEWELL_CONTACT}>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # tunewell_0.1.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# Depends: what dpkg-shlibdeps finds the binaries linked against (Qt 6,
# libmpg123, libpulse, SoundTouch ...), never typed by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What Tunewell uses when it is there and does without otherwise: a sound
# server (else it plays into silence), xdg-open for "浏览...", xdg-user-dir
# for the music folder, the CJK font of its texts, update-desktop-database
# for the folder entry.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "pulseaudio | pipewire-pulse, xdg-utils, xdg-user-dirs, fonts-wqy-microhei | fonts-noto-cjk, desktop-file-utils")
# Qt's own dialogs in Chinese; Tunewell's texts are inside the program.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-translations-l10n")

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skinned player for folders of MP3 albums")
# CPack indents the lines but wraps none: they are wrapped here, with an
# empty line between paragraphs.
set(CPACK_PACKAGE_DESCRIPTION "\
Tunewell plays a folder tree of MP3 albums, one folder per album: a disc,
a USB stick or the music folder. It finds every folder that holds MP3 files
and plays the albums one after another, track by track and without a gap,
in a small skinned window.

It has buttons for the first albums and a browser for all of them, random
play within an album or across the collection, intro and repeat modes, a
one-key shortcut for every command, an always-on-top mini bar and MPRIS
media controls. Skins are plain bitmaps in a folder beside the program.

The package also holds tunewell-tag, which shows and edits the ID3v1 tag
and the MPEG header of MP3 files.")

include(CPack)
