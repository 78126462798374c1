// Programa mínimo que usa cada función de las unidades de Windows, para que `make
// windows-check` las enlace contra las bibliotecas del sistema. No se ejecuta.

#include "ventana_nuvra.h"
#include "win32.h"

int main() {
    using namespace nuvra::win32;
    static_assert(esVentanaDeNuvra(kClaseVentana, L"Nuvra v1.0.0-b399"));
    static_assert(!esVentanaDeNuvra(L"Otra", L"Nuvra"));
    if (tomarInstanciaUnica() == Instancia::EnOtroProceso) return 0;
    conectarConsola();
    const bool com = iniciarCom();
    const auto argumentos = argumentosUtf8();
    crearVentanaDeRelevo(
        L"Nuvra", [](void*) {}, nullptr);
    aplicarTemaBarraTitulo(nullptr);
    atenderMensajeNativo(nullptr);
    destruirVentanaDeRelevo();
    if (com) terminarCom();
    soltarInstanciaUnica();
    return static_cast<int>(argumentos.size());
}
