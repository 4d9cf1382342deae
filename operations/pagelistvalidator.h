#pragma once
// The validator of typed page lists such as 1,3-9,48: digits, commas, parentheses, hyphens.
class QObject;
class QValidator;

QValidator *newPageListValidator(QObject *parent);
