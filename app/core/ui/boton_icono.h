#pragma once

#include <QColor>
#include <QString>
#include <QToolButton>
#include <optional>

namespace nuvra {

// Botón de icono Material que se vuelve a pintar con cada cambio de tema. Sin color
// propio toma el del texto secundario del tema (o el de la barra, dentro de una barra).
class BotonIcono : public QToolButton {
    Q_OBJECT
public:
    BotonIcono(const QString& icono, const QString& tooltip, const QString& nombre, QWidget* parent = nullptr,
               int px = 20);

    void setNombreIcono(const QString& icono);
    QString nombreIcono() const { return icono_; }
    void setColorIcono(const std::optional<QColor>& color);
    // Color por omisión cuando no hay uno propio (lo usa la barra de la app).
    void setColorBase(const std::optional<QColor>& color);

private:
    void repintar();

    QString icono_;
    int px_;
    std::optional<QColor> color_;
    std::optional<QColor> base_;
};

} // namespace nuvra
