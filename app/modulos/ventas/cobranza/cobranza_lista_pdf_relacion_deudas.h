#pragma once

#include "marco/controlador.h"
#include "models/venta_documento.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La relación de deudas en hoja carta: los deudores del mayor saldo al menor, con su total.
// Sin estado; lo registra la lista de deudores y, si falta al imprimir, quien imprime.
class PdfRelacionDeudasService : public Servicio {
    Q_OBJECT
public:
    static PdfRelacionDeudasService& asegurar();

    // Arma el PDF bajo el diálogo de progreso, lo escribe como "relacion_deudas_<aaaammdd>.pdf"
    // en la carpeta temporal privada (el del mismo día se reemplaza) y lo abre en el visor.
    // Los fallos llegan a quien llama.
    QCoro::Task<> generarYAbrir(QList<ClienteCxcResumen> filas);
    QCoro::Task<QByteArray> generarPdfBytes(QList<ClienteCxcResumen> filas);

    static QString nombreArchivo(const QDate& dia);
    // La ruta del último PDF escrito (la ven las pruebas).
    QString ultimoArchivo() const { return ultimoArchivo_; }

private:
    QCoro::Task<> escribirYAbrir_(QList<ClienteCxcResumen> filas);
    QString ultimoArchivo_;
};

} // namespace nuvra
