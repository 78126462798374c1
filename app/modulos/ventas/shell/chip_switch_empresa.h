#pragma once

#include <QString>
#include <QWidget>

class QMenu;
class QToolButton;

namespace nuvra {

// La empresa activa en la barra de Inicio y el menú para cambiarla. Con menos de dos
// empresas (o sin el servicio de empresas) no muestra nada.
class ChipSwitchEmpresa : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximoEtiqueta = 18;

    explicit ChipSwitchEmpresa(QWidget* parent = nullptr);

    // El nombre cortado a 18 caracteres con "…".
    static QString etiquetaChip(const QString& nombre);

    QToolButton* chip() const { return chip_; }
    QMenu* menu() const { return menu_; }

private:
    void construir_();

    QToolButton* chip_ = nullptr;
    QMenu* menu_ = nullptr;
};

} // namespace nuvra
