#pragma once
// What the PDF kit keeps for the whole process. The kit makes some of it lazily, without a
// lock, on first use: its parameters, and the colour profiles the first graphics state fills
// in. Readers on several threads (the thumbnail and background workers) would each make it at
// once, one freeing what another just made; so it is all made here, once, before any reader
// opens a document.
namespace pdfkit {

// Makes the kit's process-wide state, thread-safely; cheap after the first call.
void prepare();

} // namespace pdfkit
