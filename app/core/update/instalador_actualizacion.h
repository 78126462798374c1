#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Lo que la actualización necesita del sistema: preguntar si se instala ya, arrancar el
// instalador descargado y cerrar el programa para que pueda reemplazarlo. En Windows el
// instalador solo arranca si su firma de código verifica; en otros sistemas no hay
// instalación automática y el paso de arrancar lo dice. Las pruebas ponen un doble.
class InstaladorActualizacion {
public:
    virtual ~InstaladorActualizacion() = default;

    // True si el usuario eligió instalar ahora.
    virtual QCoro::Task<bool> preguntarInstalar(QString titulo, QString texto, QString textoAceptar,
                                                QString textoCancelar) = 0;
    // Arranca el instalador sin esperarlo; lanza std::runtime_error con el motivo si no pudo.
    virtual void iniciar(const QString& ruta, const QStringList& argumentos) = 0;
    // Termina el programa con código 0.
    virtual void salirDelPrograma() = 0;

    static std::shared_ptr<InstaladorActualizacion> actual();
    // Con nullptr vuelve al del sistema.
    static void reemplazar(std::shared_ptr<InstaladorActualizacion> instalador);
};

class InstaladorActualizacionSistema : public InstaladorActualizacion {
public:
    QCoro::Task<bool> preguntarInstalar(QString titulo, QString texto, QString textoAceptar,
                                        QString textoCancelar) override;
    void iniciar(const QString& ruta, const QStringList& argumentos) override;
    void salirDelPrograma() override;
};

} // namespace nuvra
