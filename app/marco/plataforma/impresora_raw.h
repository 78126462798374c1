#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Trabajos crudos (los bytes tal cual, sin controlador) en una impresora del sistema: la
// cola del administrador de impresión en Windows, una cola de CUPS en los demás. Un fallo
// llega como std::runtime_error con su texto para el usuario:
//     "No se pudo abrir la impresora "X" (error N)", "StartDocPrinter falló (error N)" o
//     "WritePrinter falló (error N)".
class ImpresoraRaw {
public:
    virtual ~ImpresoraRaw() = default;

    // Manda `datos` como un solo trabajo titulado `trabajo` a la impresora de ese nombre.
    [[nodiscard]] virtual QCoro::Task<> enviar(QByteArray datos, QString trabajo, QString impresora) = 0;

    // La del proceso: la del sistema, salvo que una prueba ponga otra.
    static ImpresoraRaw& actual();
    static void reemplazar(std::shared_ptr<ImpresoraRaw> impresora);
};

} // namespace nuvra
