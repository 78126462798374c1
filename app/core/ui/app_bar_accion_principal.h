#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;
class QToolButton;

namespace nuvra {

// La acción principal de una barra: botón tonal con icono y etiqueta desde un ancho de
// ventana, y solo el icono (con la etiqueta como ayuda) en ventanas más angostas.
class AppBarAccionPrincipal : public QWidget {
    Q_OBJECT
public:
    AppBarAccionPrincipal(const QString& icono, const QString& etiqueta, std::function<void()> accion,
                          const QString& nombre, int anchoMinimoEtiqueta = 520, QWidget* parent = nullptr);

    bool muestraEtiqueta() const { return conEtiqueta_; }
    QPushButton* botonConEtiqueta() const { return conTexto_; }
    QToolButton* botonIcono() const { return soloIcono_; }

private:
    void aplicarAncho(int anchoVentana);
    void aplicarTema();

    QString icono_;
    int anchoMinimo_;
    bool conEtiqueta_ = true;
    QPushButton* conTexto_ = nullptr;
    QToolButton* soloIcono_ = nullptr;
};

} // namespace nuvra
