#pragma once

#include "models/ahorro.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;

namespace nuvra {

class BotonIcono;

// Las extensiones que acepta el comprobante adjunto.
const QStringList& extensionesComprobante();
// Una foto de la cámara como comprobante: sin nombre, "comprobante.jpg"; sin tipo, "image/jpeg".
ComprobanteArchivo comprobanteDeFoto(QByteArray bytes, const QString& nombre, const QString& mimeType);
// Un archivo elegido: el tipo sale de lo que sigue al último "." del nombre, en minúsculas,
// y sin tipo conocido es "image/jpeg".
ComprobanteArchivo comprobanteDeArchivo(QByteArray bytes, const QString& nombre);

// El renglón del comprobante: el nombre del archivo (o "Sin comprobante"), quitarlo, una
// foto o un archivo. Cancelar la foto o el archivo deja el comprobante como estaba.
class SelectorComprobanteAhorro : public QWidget {
    Q_OBJECT
public:
    explicit SelectorComprobanteAhorro(std::optional<ComprobanteArchivo> inicial = {},
                                       QWidget* parent = nullptr);

    const std::optional<ComprobanteArchivo>& comprobante() const { return comprobante_; }
    void ponerComprobante(std::optional<ComprobanteArchivo> comprobante);

    QCoro::Task<> tomarFoto();
    QCoro::Task<> elegirArchivo();

Q_SIGNALS:
    void cambio();

private:
    void redibujar();

    std::optional<ComprobanteArchivo> comprobante_;
    QLabel* nombre_ = nullptr;
    BotonIcono* quitar_ = nullptr;
};

// Método de pago y de dónde salió (o a dónde va) el dinero, con la pista de la caja. El
// método mueve la fuente a la suya mientras el usuario no haya elegido la fuente a mano.
class MetodoFuenteAhorro : public QWidget {
    Q_OBJECT
public:
    MetodoFuenteAhorro(const QString& encabezado, const QString& pistaCaja, QWidget* parent = nullptr);

    QString metodo() const { return metodo_; }
    QString fuente() const { return fuente_; }
    bool fuenteManual() const { return fuenteManual_; }
    void elegirMetodo(const QString& codigo);
    void elegirFuente(const QString& codigo);

    QComboBox* comboMetodo() const { return metodoCombo_; }

Q_SIGNALS:
    void fuenteCambio();

private:
    void pintarFuente();

    QString metodo_ = QStringLiteral("EFECTIVO");
    QString fuente_ = QStringLiteral("CAJA");
    bool fuenteManual_ = false;
    QComboBox* metodoCombo_ = nullptr;
    QButtonGroup* fuentes_ = nullptr;
    QLabel* pistaCaja_ = nullptr;
};

} // namespace nuvra
