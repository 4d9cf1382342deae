#!/bin/bash
# Protects a PDF with an owner and a user password (128-bit keys). The passwords come on
# standard input, each ended by a NUL byte, and reach Ghostscript through a private argument
# file, so that neither shows in any process's arguments.
if [ "$#" -ne 1 ]; then
    echo "Использование: $0 <input.pdf>   (пароли владельца и пользователя - на стандартном входе)"
    exit 1
fi
input_pdf="$1"
output_pdf="${input_pdf}_temp"
IFS= read -r -d '' owner_password
IFS= read -r -d '' user_password

# One argument of a Ghostscript argument file, quoted: a quote in it is escaped by a backslash.
# Ghostscript drops a backslash at the end of an argument, so such a password is refused.
gs_arg() {
    [[ $1 == *\\ ]] && return 1
    printf '"%s"\n' "${1//\"/\\\"}"
}

umask 077
arg_file=$(mktemp) || exit 1
trap 'rm -f -- "$arg_file" "$output_pdf"' EXIT
{
    gs_arg "-sOwnerPassword=$owner_password" && gs_arg "-sUserPassword=$user_password"
} > "$arg_file" || { echo "Произошла ошибка при установке пароля."; exit 1; }
unset owner_password user_password

if gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile="${output_pdf//%/%%}" -dCompatibilityLevel=1.4 \
    -dEncryptionR=3 -dKeyLength=128 @"$arg_file" -f "$input_pdf" \
    && [ -s "$output_pdf" ] && mv -f -- "$output_pdf" "$input_pdf"; then
    echo "Пароль успешно установлен. Выходной файл: $output_pdf"
    exit 0
fi
echo "Произошла ошибка при установке пароля."
exit 1
