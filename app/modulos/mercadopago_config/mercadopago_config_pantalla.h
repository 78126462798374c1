#pragma once

#include "modulos/mercadopago_config/models/mercadopago_models.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace nuvra {

class MercadoPagoConfigController;

// "Terminal Mercado Pago": credenciales, cobro activo y las terminales Point de la cuenta.
// Cada control llama a una acción del controlador; la pantalla no guarda nada propio.
class MercadoPagoConfigPantalla : public QWidget {
    Q_OBJECT
public:
    explicit MercadoPagoConfigPantalla(QWidget* parent = nullptr);

    // El diálogo del nombre de una terminal: el texto al guardar, nada al cancelar.
    static QCoro::Task<std::optional<QString>> pedirNombre(QWidget* contexto, QString alias);

private:
    QWidget* construirFormulario_();
    QWidget* tarjetaTerminal_(const TerminalMp& terminal, int indice);
    // Pide el nombre nuevo de la terminal y lo guarda.
    QCoro::Task<> renombrarTerminal_(TerminalMp terminal);

    QPointer<MercadoPagoConfigController> c_;
};

} // namespace nuvra
