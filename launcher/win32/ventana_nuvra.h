#pragma once

// Qué ventana de otro proceso es la de un Nuvra en marcha. Sin Windows ni Qt: la usan la
// búsqueda de la instancia en marcha y sus pruebas en cualquier sistema.

#include <string_view>

namespace nuvra::win32 {

// La clase de ventana del lanzador: la registra la ventana de relevo y la busca un segundo
// arranque. Es fija; nunca sale de un texto visible.
inline constexpr std::wstring_view kClaseVentana = L"NuvraLanzadorVentana";

// Cuántos caracteres se leen del nombre de la clase y del título de cada ventana.
inline constexpr int kLargoClase = 64;
inline constexpr int kLargoTitulo = 128;

// El título de una ventana de Nuvra: "Nuvra" solo, o "Nuvra v" y cualquier versión.
constexpr bool esTituloDeNuvra(std::wstring_view titulo) {
    return titulo == L"Nuvra" || titulo.starts_with(L"Nuvra v");
}

// Una ventana de otro programa que se llame "Nuvra" no cuenta: la clase también debe ser la
// del lanzador.
constexpr bool esVentanaDeNuvra(std::wstring_view clase, std::wstring_view titulo) {
    return clase == kClaseVentana && esTituloDeNuvra(titulo);
}

} // namespace nuvra::win32
