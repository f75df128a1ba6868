#pragma once

#include "compositing/encoding/OutputFormat.h"
#include "compositing/metadata/PhotoMetadata.h"

#include <optional>
#include <QByteArray>
#include <QStringList>

namespace tessaly {

// Every result but a BMP says in its XMP packet that tessaly-stamp
// made it, so that a later run tells its results from the originals beside
// them: a description of its own, in a namespace of our own, whose one
// property names the program's version,
//   <rdf:Description rdf:about="" xmlns:tessaly="http://ns.quarnel.example/tessaly/1.0/"
//    tessaly:Stamped="1.7.0"/>
// It tells nothing about the photo or its owner, so --strip writes it too. A
// BMP result carries no metadata at all, and no mark.
inline constexpr char kResultMarkNamespace[] = "http://ns.quarnel.example/tessaly/1.0/";

// A packet that holds the mark and nothing else.
QByteArray resultMarkPacket();

// The packet with the mark added before its RDF element ends, the rest byte
// for byte as it was; the packet as it is when it carries the mark already;
// nothing when it has no RDF element to add it to.
std::optional<QByteArray> xmpWithResultMark(const QByteArray& packet);

bool xmpCarriesResultMark(const QByteArray& packet);

// Puts the mark into what a result other than a BMP carries: into its XMP
// packet, or as a packet of its own where it has none, or where its packet
// cannot take the mark (it has no RDF element, or a JPEG segment would not
// hold it), which is then left out with a note.
void markAsResult(PhotoMetadata& result, OutputFormat format, QStringList& notes);

} // namespace tessaly
