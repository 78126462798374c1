#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QLockFile;

namespace nuvra::lanzador {

// Una sola instancia del programa por sesión del usuario. El primer arranque la toma y
// escucha; uno posterior le pide traer su ventana al frente y termina sin abrir la suya.
//
// En Windows es el mutex de la sesión y la ventana de relevo (win32/). En los demás
// sistemas, un candado de archivo (un candado huérfano de un proceso que ya no existe se
// toma de nuevo, como el mutex que Windows suelta al terminar el proceso) y un punto de
// encuentro local que solo el mismo usuario puede abrir, ambos en la carpeta de ejecución
// del usuario.
class InstanciaUnica {
public:
    explicit InstanciaUnica(QString carpeta = carpetaPorOmision());
    ~InstanciaUnica();
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    // La carpeta de ejecución del usuario, o la temporal si el sistema no da una.
    static QString carpetaPorOmision();

    // Verdadero si este proceso queda como la instancia en marcha. Si el candado no se
    // puede crear (carpeta de solo lectura, por ejemplo), sigue como la primera.
    bool tomar();

    // Desde que se llama, cada aviso de un arranque posterior corre `alActivar` en el hilo
    // de la ventana, mientras `contexto` exista.
    void escuchar(const QString& titulo, QObject* contexto, std::function<void()> alActivar);

    // Lo que hace un arranque posterior: deja un aviso a la instancia en marcha y vuelve
    // cuando el aviso quedó escrito, cuando no hay a quién dárselo, o pasado `limite`. Si la
    // instancia en marcha aún no escucha (acaba de arrancar), lo intenta de nuevo. Corre
    // el ciclo principal de la aplicación (que debe existir) solo ese rato.
    static void avisarALaEnMarcha(const QString& carpeta,
                                  std::chrono::milliseconds limite = std::chrono::seconds(2));

    // Verdadero si otro proceso vivo tiene el candado (la instancia en marcha).
    bool candadoTomadoPorOtro() const;

    QString rutaCandado() const;
    QString nombrePuntoDeEncuentro() const;

private:
    QString carpeta_;
    std::unique_ptr<QLockFile> candado_;
    // El QLocalServer del punto de encuentro, desde que escucha.
    std::unique_ptr<QObject> servidor_;
    std::function<void()> alActivar_;
    QPointer<QObject> contexto_;
    bool propia_ = false;
};

} // namespace nuvra::lanzador
