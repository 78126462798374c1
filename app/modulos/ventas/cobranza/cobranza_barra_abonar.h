#pragma once

#include <QFrame>

class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace nuvra {

class AppTextfieldRedondeado;
class CobranzaController;
class IndicadorCircular;
class TextoLineas;
class TextoEditable;

// Un campo de la caja sobre un texto del controlador, en los dos sentidos: lo que se teclea
// llega al texto y lo que el controlador escribe se ve en el campo.
void enlazarCampoCobranza(AppTextfieldRedondeado* campo, TextoEditable& texto);

// La barra de abonos: a qué nota o subgrupo se cobra, el modo, los montos, el método, la
// nota o el motivo y el botón que registra el movimiento. No guarda nada propio: se redibuja
// con el estado del controlador.
class CobranzaBarraAbonar : public QFrame {
    Q_OBJECT
public:
    explicit CobranzaBarraAbonar(CobranzaController& c, QWidget* parent = nullptr);

    // Los métodos que ofrece el selector, en su orden (códigos).
    QStringList codigosMetodos() const;

private:
    void redibujar_();
    void rehacerMetodos_(bool conTerminal);
    AppTextfieldRedondeado* campoMonto_(const QString& nombre, const QString& etiqueta, TextoEditable& texto);

    CobranzaController& c_;
    TextoLineas* encabezado_ = nullptr;
    QLabel* deuda_ = nullptr;
    QLabel* sesion_ = nullptr;
    QLabel* pista_ = nullptr;
    QButtonGroup* modos_ = nullptr;
    QLabel* conteo_ = nullptr;
    QStackedWidget* filas_ = nullptr;
    // El selector y el botón pasan a la fila del modo activo.
    QHBoxLayout* lugarMetodoAbono_ = nullptr;
    QHBoxLayout* lugarMetodoLiquidar_ = nullptr;
    QHBoxLayout* lugarAccionAbono_ = nullptr;
    QHBoxLayout* lugarAccionLiquidar_ = nullptr;
    QHBoxLayout* lugarAccionAjuste_ = nullptr;
    QComboBox* metodo_ = nullptr;
    QPushButton* accion_ = nullptr;
    IndicadorCircular* girando_ = nullptr;
    AppTextfieldRedondeado* montoAbono_ = nullptr;
    AppTextfieldRedondeado* notaAbono_ = nullptr;
    AppTextfieldRedondeado* efectivo_ = nullptr;
    AppTextfieldRedondeado* descuento_ = nullptr;
    AppTextfieldRedondeado* montoAjuste_ = nullptr;
    AppTextfieldRedondeado* motivo_ = nullptr;
    QButtonGroup* sentidos_ = nullptr;
    QLabel* lineaGlobal_ = nullptr;
    bool conTerminal_ = false;
    bool metodosHechos_ = false;
    int filaActual_ = -1;
};

} // namespace nuvra
