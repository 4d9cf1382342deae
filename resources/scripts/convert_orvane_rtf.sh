#!/bin/bash
# Converts a PDF to RTF with LibreOffice's PDF import and the format's own export filter.
export LD_LIBRARY_PATH="/usr/lib/libreoffice/program:$LD_LIBRARY_PATH"
if [ "$#" -ne 2 ]; then
    echo "Использование: $0 <файл.pdf> <файл.rtf>"
    exit 1
fi
input_pdf="$1"
target="$2"
case "$input_pdf" in
*.pdf) ;;
*)
    echo "Ошибка: Входной файл должен быть в формате PDF."
    exit 3
    ;;
esac
out_dir=$(dirname -- "$target")
base_name=$(basename -- "$input_pdf" .pdf)
# A profile of its own, so that a running office suite or another conversion never shares it.
profile_dir=$(mktemp -d) || exit 2
trap 'rm -rf -- "$profile_dir"' EXIT
if libreoffice --headless "-env:UserInstallation=file://$profile_dir" --infilter=writer_pdf_import --convert-to 'rtf:Rich Text Format' "$input_pdf" --outdir "$out_dir" \
    && [ -f "$out_dir/$base_name.rtf" ]; then
    [ "$out_dir/$base_name.rtf" -ef "$target" ] || mv -f -- "$out_dir/$base_name.rtf" "$target" || exit 2
    exit 0
fi
echo "Ошибка при конвертации файла."
exit 2
