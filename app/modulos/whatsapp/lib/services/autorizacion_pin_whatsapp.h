#pragma once

#include "marco/controlador.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// El PIN de un uso que autoriza un cambio delicado: se sortea en el equipo, viaja por
// WhatsApp al administrador y el usuario lo teclea de vuelta. El PIN solo vive en el cuerpo
// abierto: no se anota, ni se guarda en preferencias, cola, caché o archivo.
class GeneradorCodigoAutorizacion {
public:
    // Un PIN de 1000 a 9999 de la fuente segura del sistema.
    static int generar();
    static QString textoParametroCodigo(int codigo);
    // Las líneas no vacías del llamador (sin recortar), el texto del PIN al final y
    // "Autorización Nuvra" delante hasta juntar tres.
    static QStringList construirParametros(const QStringList& lineas, int codigo);
};

// El servicio registrado detrás de las cuatro entradas de abajo. Las pruebas de quien llama
// registran en su lugar uno falso que anota título y líneas y contesta sí o no.
class ServicioAutorizacionPin : public Servicio {
    Q_OBJECT
public:
    virtual QCoro::Task<bool> solicitar(QWidget* context, QStringList parametros, QString textoExplicacion,
                                        QString titulo);
    virtual QCoro::Task<bool> siNoEsAdmin(QStringList parametros, QString titulo,
                                          std::optional<QString> textoExplicacion);
    virtual QCoro::Task<bool> siNoTienePermiso(QStringList parametros, QString titulo);
    virtual QCoro::Task<bool> esAdministrador();

    // El registrado; sin ninguno, registra el de la aplicación.
    static ServicioAutorizacionPin& actual();

    // La ventana principal montada; nullptr sin ella.
    static QWidget* contextoRaiz();
    // Los 10 dígitos nacionales del número del administrador.
    static QString digitosAdministrador();
    // «al admin (5512345678)»; sin número configurado, solo «al admin».
    static QString alAdministrador();
};

QCoro::Task<bool> solicitarPinAutorizacionWhatsapp(QWidget* context, QStringList parametros,
                                                   QString textoExplicacion, QString titulo);
QCoro::Task<bool> autorizarConPinSiNoEsAdmin(QStringList parametros, QString titulo,
                                             std::optional<QString> textoExplicacion = std::nullopt);
QCoro::Task<bool> autorizarConPinSiNoTienePermiso(QStringList parametros, QString titulo);
QCoro::Task<bool> usuarioActualEsAdministrador();

} // namespace nuvra
