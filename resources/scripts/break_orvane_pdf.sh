#!/bin/bash
# Splits a PDF into one file per listed page (all pages when the list is empty).
# Exits 0 when every file was written, 1 on bad arguments, 2 when Ghostscript failed.
input_pdf="$1"
pages="$2"
if [ -z "$input_pdf" ]; then
    echo "Использование: $0 <input.pdf> [страницы]"
    exit 1
fi
[ -z "$pages" ] && pages="all"

# The path goes in as a string parameter, never into the PostScript text.
count=$(gs -q -dNODISPLAY --permit-file-read="$input_pdf" -sFile="$input_pdf" \
    -c "File (r) file runpdfbegin pdfpagecount = quit")
if ! [[ $count =~ ^[0-9]+$ ]]; then
    echo "Произошла ошибка при разбиении."
    exit 2
fi

# "REPORT.PDF" and "report.pdf" both lose their suffix.
base_name=$(basename -- "$input_pdf")
[[ ${base_name,,} == ?*.pdf ]] && base_name=${base_name%.*}
output_dir="$(dirname -- "$input_pdf")/$base_name"
suffix=1
while [ -e "$output_dir" ]; do
    output_dir="$(dirname -- "$input_pdf")/${base_name}_$suffix"
    suffix=$((suffix + 1))
done
mkdir -- "$output_dir" || exit 1
# A page list that names no page of the document leaves nothing behind.
bad_arguments() {
    rm -rf -- "$output_dir"
    echo "Использование: $0 <input.pdf> [страницы]"
    exit 1
}
status=0

# Ghostscript reads "%" in an output name as a page-number template.
gs_out() { printf '%s' "${1//%/%%}"; }
# A page of the document: a number from 1 to the page count.
is_number() { [[ $1 =~ ^[0-9]+$ ]] && [ "$1" -ge 1 ] && [ "$1" -le "$count" ]; }
extract_page() {
    gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -dFirstPage="$1" -dLastPage="$1" \
        -sOutputFile="$(gs_out "$2")" "$input_pdf" && [ -s "$2" ] || status=2
}

if [ "$pages" = "all" ]; then
    pages="1-$count"
fi
if [[ $pages == *-* ]]; then
    first=${pages%%-*}
    last=${pages#*-}
    { is_number "$first" && is_number "$last"; } || bad_arguments
    list=$(seq "$first" "$last")
else
    list=${pages//,/ }
    for page in $list; do is_number "$page" || bad_arguments; done
fi
for page in $list; do
    extract_page "$page" "$output_dir/${base_name}_page_$page.pdf"
done

if [ "$status" -ne 0 ]; then
    echo "Произошла ошибка при разбиении."
    exit "$status"
fi
echo "PDF успешно разбит на страницы. Результаты сохранены в каталоге: $output_dir"
exit 0
