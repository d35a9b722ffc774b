#pragma once

class QLineEdit;

// A field's clear button, given to it with its first text. The button's
// icon is the dearest part of a find field at the start, and an empty field
// does not show the button anyway.
class ClearButton
{
public:
    static void withFirstText(QLineEdit *field);
};
