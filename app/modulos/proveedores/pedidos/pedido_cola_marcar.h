#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Las palomitas de líneas de pedido que aún no llegan al servidor, de todos los pedidos del
// equipo, en las preferencias: un objeto JSON con el id de la línea como clave y el estado
// querido como valor. No guarda nada en memoria: cada operación lee, cambia y escribe de una
// vez, sin esperar nada en medio, así dos operaciones nunca se pisan.
class PedidoColaMarcar {
public:
    static inline const QString clave = QStringLiteral("pedidos_cola_marcar");

    struct Entrada {
        qint64 idPedidoDet = 0;
        bool marcado = false;
        bool operator==(const Entrada&) const = default;
    };
    // Lo que dejó una vuelta de envío: lo que el servidor aceptó, lo que rechazó para
    // siempre (y se quitó de la cola) y la frase del primer rechazo.
    struct ResultadoEnvio {
        int aceptadas = 0;
        int rechazadas = 0;
        QString motivoRechazo;
    };
    using Envio = std::function<QCoro::Task<>(qint64 idPedidoDet, bool marcado)>;

    // En el orden guardado; un valor dañado se lee como cola vacía.
    static QList<Entrada> leer();
    static QHash<qint64, bool> leerMapa();
    static int cuantas() { return int(leer().size()); }
    static void encolar(qint64 idPedidoDet, bool marcado);
    static void quitar(qint64 idPedidoDet);
    // Manda la cola de una en una. Al final vuelve a leerla y quita solo lo hecho cuyo estado
    // no cambió mientras corría: una palomita nueva sobrevive a la vuelta.
    static QCoro::Task<ResultadoEnvio> enviar(Envio envio);

    // Un rechazo que el servidor nunca aceptará: 400 a 499 salvo 408 y 429.
    static bool esRechazo(std::exception_ptr error);

private:
    static void guardar_(const QList<Entrada>& entradas);
};

} // namespace nuvra
