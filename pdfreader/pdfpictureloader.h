#pragma once
// Where the PDF reader gets the pictures of a page: the PDF page-loader plug-in registered
// for "pdf". Kept in one place so the reader does not know how plug-ins are found.
class LoaderPagesPDF;

// The loader for "pdf", or none when no PDF plug-in is present.
LoaderPagesPDF *pdfPictureLoader();

// Tests hand the reader a loader of their own; none goes back to the plug-ins.
void setPdfPictureLoaderForTesting(LoaderPagesPDF *loader);
