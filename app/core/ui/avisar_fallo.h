#pragma once

#include "core/ui/app_snackbar.h"
#include "marco/resultado.h"

#include <QString>
#include <exception>
#include <functional>

namespace nuvra {

// Qué texto de una petición fallida ve el usuario.
enum class TextoDeFallo {
    // Lo que contestó el servidor (su "mensaje", o el cuerpo como texto, o la descripción del
    // cliente HTTP), o `siNo`.
    servidor,
    // La frase corta para el usuario (sin red, tiempo agotado, sin permiso…).
    usuario,
    // El texto técnico (estado, dirección, causa): el de la consola y el estado de sincronización.
    tecnico,
    // Siempre `siNo`, sea o no una petición: la falla no dice nada que el usuario pueda usar.
    fijo,
    // El texto de la propia falla, sea o no una petición (el de su what()); `siNo` si no trae
    // ninguno que leer.
    propio,
    // De una petición, la descripción del cliente HTTP sin blancos a los lados (sin mirar el
    // cuerpo); vacía, o si no es una petición, `siNo`.
    descripcion,
    // La frase para el usuario de un PDF o un XML de factura que no se pudo generar o entregar:
    // de una petición, la corta para el usuario; de un XML ilegible, lo que tiene; si no, que
    // el detalle está en la consola. Nunca `siNo`.
    facturaPdf,
    // De una petición, el texto técnico (como `tecnico`); de otra falla, como `servidor`: su
    // propio texto con `textoPropio`, si no `siNo`.
    tecnicoDePeticion,
};

struct ComoAvisarFallo {
    QString titulo = QStringLiteral("Error");
    QString siNo;
    TextoDeFallo texto = TextoDeFallo::servidor;
    // Otra falla que no es una petición: su propio texto (con `tecnico`, el de la consola:
    // "Error desconocido" sin texto); si no, `siNo`.
    bool textoPropio = false;
    // Va antes del texto ("No se pudo generar el PDF: ").
    QString prefijo;
    // Como los errores de una acción de la pantalla (AppSnackbar::error, abajo); si no, el aviso
    // general (AppSnackbar::banner) con sus opciones.
    bool comoError = false;
    AppSnackbar::OpcionesBanner opciones{};
    // El widget del que es el aviso (AppSnackbar::desdeContexto, con la duración de `opciones`):
    // si ya no está montado no se muestra nada. Con `comoError`, el contexto de ese aviso.
    QWidget* contexto = nullptr;
    // Lo que el aviso tapa antes de mostrarse (las llaves o secretos que el usuario tecleó y el
    // servidor pudo repetir); se aplica al texto entero, prefijo incluido.
    std::function<QString(const QString&)> tapar{};
    // Va después del texto ("; el carrito quedó guardado.", ". Revísalo en …").
    QString sufijo;
    // El texto de una falla que no es una petición, cuando no dice el suyo (en vez de `siNo`,
    // que queda para la petición sin texto).
    QString siNoEsPeticion;
};

// El texto que el usuario ve de `fallo`, elegido como dice `como`.
QString textoDeFallo(const std::exception_ptr& fallo, const QString& siNo, TextoDeFallo como = TextoDeFallo::servidor,
                     bool textoPropio = false, const QString& siNoEsPeticion = QString());

// El único lugar donde una falla se vuelve aviso. Dentro de una corrutina cuyo dueño se está
// cerrando no muestra nada: el aviso era de una pantalla que ya no está.
void avisarFallo(const std::exception_ptr& fallo, const ComoAvisarFallo& como);

// Lo guardado en el equipo para subir después, donde se habría avisado una falla: su mensaje,
// con el título y el lugar del aviso, como aviso general y no de error.
void avisarGuardado(const OperacionGuardadaOffline& guardado, const ComoAvisarFallo& como);

// Lo mismo desde el resultado sin valor: lo que quedó guardado en el equipo no es una falla y
// se dice como tal, aunque quien avisa no lo haya mirado antes.
template <class T> void avisarFallo(const Resultado<T>& desenlace, const ComoAvisarFallo& como) {
    if (const auto* g = desenlace.guardado()) {
        avisarGuardado(*g, como);
        return;
    }
    avisarFallo(desenlace.fallo(), como);
}

} // namespace nuvra
