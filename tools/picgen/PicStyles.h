#pragma once

#include <QImage>
#include <QMap>
#include <QString>

using PicOptions = QMap<QString, QString>;

// Draws one picture of the given style at its final size; a null image for an unknown style.
QImage DrawPicture(const QString &style, int width, int height, const PicOptions &options);

QStringList PictureStyles();
