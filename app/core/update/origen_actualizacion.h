#pragma once

#include <QString>
#include <QUrl>

namespace nuvra {

// De dónde se aceptan el manifiesto y el instalador: solo https y solo del servidor de
// actualización configurado (el de la dirección del manifiesto). Lo que se descarga de ahí
// acaba ejecutándose, así que una redirección o un "setupUrl" hacia otro sitio se rechaza.
class OrigenActualizacion {
public:
    // El servidor de la dirección del manifiesto configurada.
    static QUrl servidorConfigurado();
    static bool aceptable(const QUrl& url);
    // La frase de rechazo para una dirección no aceptada.
    static QString motivoRechazo(const QUrl& url);

    // Solo las pruebas: su servidor falso escucha en la propia máquina y no habla https.
    static void permitirLoopbackHttpEnPruebas(bool permitir);
};

} // namespace nuvra
