#pragma once

#include "core/ui/dialogo_tarjeta.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QPushButton;

namespace nuvra {

class AppTextfieldRedondeado;

// El motivo con que se cancela un CFDI ante el SAT y, para el motivo 01, el UUID del
// comprobante que lo sustituye (vacío con cualquier otro motivo).
struct ResultadoCancelacionCfdi {
    QString motivo;
    QString uuidSustituto;
};

// Pide el motivo de cancelación de un CFDI. No se cierra tocando fuera: solo "Cerrar" (o
// Esc), sin resultado, o "Cancelar CFDI" con un motivo válido.
class CancelacionCfdiDialogo : public DialogoTarjeta {
    Q_OBJECT
public:
    // `documento`: la línea de referencia; sin ella, "Venta " + folio. Sin ventana a la
    // vista, nada.
    static QCoro::Task<std::optional<ResultadoCancelacionCfdi>> mostrar(QString folio, QString uuidCfdi,
                                                                        std::optional<QString> documento = {});

    CancelacionCfdiDialogo(QWidget* ventana, const QString& folio, const QString& uuidCfdi,
                           const std::optional<QString>& documento);

    QComboBox* motivo() const { return motivo_; }
    AppTextfieldRedondeado* campoUuid() const { return uuid_; }
    // "Cancelar CFDI".
    void confirmar();

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void mostrarSustituto_();
    void ajustarTarjeta_();

    static constexpr int kAnchoMaximo_ = 480;

    QComboBox* motivo_ = nullptr;
    QWidget* bloqueSustituto_ = nullptr;
    AppTextfieldRedondeado* uuid_ = nullptr;
};

} // namespace nuvra
